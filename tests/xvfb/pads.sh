# Gamepads through SDL's whole way (virtual joystick, controller mapping, controller events): the
# bytes a pad sends in scan mode, the strokes it types in the menus, and a pad that comes back
# after both were unplugged taking its own place again. The pads are driven through the FIFO of
# ZR_TEST_VIRTUAL_PADS, which the backend reads one command per pass over its events.
. "$(dirname "$0")/helpers.bash"
startx
mkfifo "$work/pads"
# Read and write, so that opening it waits for nobody and it never reports its end.
exec 4<>"$work/pads"
export ZR_TEST_VIRTUAL_PADS=$work/pads

# Waits until the program has printed `n` lines.
waitlines() {
    for _ in $(seq 200); do
        [ "$(wc -l <"$work/out")" -ge "$1" ] && return
        sleep 0.05
    done
    fail "only $(wc -l <"$work/out") lines of output, $1 expected: $(tr '\n' ' ' <"$work/out")"
}

# Scan mode. Pad 0: d-pad up, the stick up and right (a diagonal: two codes; SDL reports the two
# axes one after the other, x first), A (fire). Pad 1:
# left. Both unplugged; virtual pad 1 comes back first and still has place 1, so its down is pad
# 2's code, though place 0 is free.
startshowcase --exit-after 60
printf '%s\n' 'plug 0' 'plug 1' 'pad 0 dpup down' 'pad 0 dpup up' 'stick 0 30000 -30000' \
    'stick 0 0 0' 'pad 0 a down' 'pad 0 a up' 'pad 1 dpleft down' 'pad 1 dpleft up' \
    'unplug 0' 'unplug 1' 'plug 1' 'pad 1 dpdown down' 'pad 1 dpdown up' >&4
waitlines 12
xdotool key Escape
waitshowcase
[ "$status" = 0 ] || fail "zr-showcase ended with status $status"
got=$(tr '\n' ' ' <"$work/out")
# (Escape's break byte comes too when it arrives before the program looks again.)
[[ "$got" =~ ^"62 e2 63 62 e3 e2 66 e6 6a ea 69 e9 01 "(81 )?$ ]] || fail "pad bytes: $got"

# The stick through SDL, a table of positions, each let go again: inside the dead zone on one
# axis and (6000, 6000 from the centre is still inside its circle) on both; just past it; a
# diagonal. SDL reports only the axes that changed, x before y. Virtual pad 3 is the first pad of
# this run, so it has place 0 and pad 1's codes.
startshowcase --exit-after 60
printf '%s\n' 'stick 3 7000 0' 'stick 3 0 0' 'stick 3 5000 6000' 'stick 3 0 0' 'stick 3 0 8100' \
    'stick 3 0 0' 'stick 3 -20000 -20000' 'stick 3 0 0' >&4
waitlines 6
xdotool key Escape
waitshowcase
[ "$status" = 0 ] || fail "zr-showcase ended with status $status"
got=$(tr '\n' ' ' <"$work/out")
[[ "$got" =~ ^"64 e4 65 62 e5 e2 01 "(81 )?$ ]] || fail "stick bytes: $got"

# The console read: the d-pad and the stick as arrows, A as Space, B as Tab, Start as Enter;
# Escape from the keyboard ends it.
startshowcase --console --exit-after 60
printf '%s\n' 'plug 2' 'pad 2 dpright down' 'pad 2 dpright up' 'stick 2 0 32767' 'stick 2 0 0' \
    'pad 2 a down' 'pad 2 a up' 'pad 2 b down' 'pad 2 b up' 'pad 2 start down' 'pad 2 start up' >&4
waitlines 7
xdotool key Escape
waitshowcase
[ "$status" = 0 ] || fail "zr-showcase ended with status $status"
got=$(tr '\n' ' ' <"$work/out")
[ "$got" = "0 77 0 80 32 9 13 27 " ] || fail "pad strokes: $got"
echo ok
