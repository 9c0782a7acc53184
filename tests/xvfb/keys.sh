# Key presses reach the program in order: as set-1 make and break bytes in scan mode, and as
# console codes in the menus.
. "$(dirname "$0")/helpers.bash"
startx

# Scan mode. One key; two keys down at once; grey keys with their E0h prefix (up arrow, keypad
# Enter, Insert); F11, which also switches full screen; a key held long enough to repeat;
# Escape, which ends the program.
startshowcase --exit-after 600
xdotool key a
xdotool keydown a keydown s keyup a keyup s
xdotool key Up KP_Enter Insert F11
xdotool keydown d
# Held until the key has repeated three times.
waitline "$work/out" 20 4
xdotool keyup d
xdotool key Escape
waitshowcase
[ "$status" = 0 ] || fail "zr-showcase ended with status $status"
got=$(tr '\n' ' ' <"$work/out")
want='^1e 9e 1e 1f 9e 9f e0 48 e0 c8 e0 1c e0 9c e0 52 e0 d2 57 d7 20 (20 ){3,}a0 01 '
[[ "$got" =~ $want ]] || fail "scan bytes: $got"

# The console read: letters as typed, Tab, Enter, 0 then the scan code for the arrows (also the
# keypad's while Num Lock is off) and F11, Space, and Escape, which ends the program.
startshowcase --console --exit-after 600
xdotool key a shift+z Tab Return Up KP_Left space F11 Escape
waitshowcase
[ "$status" = 0 ] || fail "zr-showcase ended with status $status"
got=$(tr '\n' ' ' <"$work/out")
[ "$got" = "97 90 9 13 0 72 0 75 32 0 133 27 " ] || fail "console codes: $got"

# Strokes still waiting when scan mode is entered are thrown away: b and c, typed with a, are
# not read after scan mode ends; d is seen in scan mode, x by the console read after it.
startshowcase --key-panel --exit-after 600
# The program is held still while the three are typed, so that all of them wait in its queue
# when it reads the first: on a loaded machine the typing could outlast its pause before scan mode.
kill -STOP "$apppid"
xdotool key a b c
kill -CONT "$apppid"
waitline "$work/err" scan
xdotool key d Escape
waitline "$work/err" console
xdotool key x Escape
waitshowcase
[ "$status" = 0 ] || fail "zr-showcase ended with status $status"
got=$(tr '\n' ' ' <"$work/out")
# (Escape's break byte comes too when both arrive before the program looks again.)
want='^97 20 a0 01 (81 )?120 27 $'
[[ "$got" =~ $want ]] || fail "scan mode after the console read: $got"
