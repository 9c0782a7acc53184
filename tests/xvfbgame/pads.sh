# The real game in a window under Xvfb with two virtual pads and the keyboard. Pad 2 takes the
# set-up screen to the key panel, records its controls for cursor B and starts the battle; then
# pad 1 (cursor A, d-pad), pad 2 (cursor B, stick) and the keyboard (cursor C) steer at once, and
# each cursor moves its way. Both pads are unplugged and come back in the other order, and pad 1
# still steers cursor A. Enter and Escape from the keyboard end the game with its settings written.
. "$(dirname "$0")/window.bash"

startscreen 1280x1024
makegame
rm "$game"/zrtab*.pcx
# An open field of 60 x 40 squares: a cursor can move from anywhere toward the middle.
{
    printf 'legend\n# wall 0 90 90 90\n. ground 0 0 0 40\ngrid\n'
    printf '#%.0s' $(seq 60); echo
    for _ in $(seq 38); do printf '#'; printf '.%.0s' $(seq 58); echo '#'; done
    printf '#%.0s' $(seq 60); echo
} >"$work/field.txt"
"$bin/zr-mapmake" "$work/field.txt" "$game/zrtab1.pcx" || fail "no map"
# A in colour 0 on pad 1's codes (up, down, left, right, fire: 62h 64h 65h 63h 66h), B in colour 1
# on I K J L, C in colour 2 on W S A D.
cat >"$work/set.txt" <<'END'
place A 0 0 0
keys A 98 100 101 99 102
place B 1 1 0
keys B 23 37 36 38 0
place C 2 2 0
keys C 17 31 30 32 42
map 0
END
"$bin/zr-setmake" "$work/set.txt" "$game/zrset.dat" || fail "no settings"

mkfifo "$work/pads"
exec 4<>"$work/pads"
export ZR_TEST_VIRTUAL_PADS=$work/pads
startgame
pad() { printf '%s\n' "$@" >&4; }

shot() { import -window "$wid" "$work/$1.png" 2>/dev/null; }
# Screenshots until the window shows something else than picture $1 (the game has acted on what
# was sent); the new one is $2.
differs() { shot "$2" && ! cmp -s "$work/$1.png" "$work/$2.png"; }
changed() { waituntil differs "$1" "$2" || fail "the window did not change after $2"; }
# Screenshots until the set-up screen is there (its frame lines, colour 2 of the play palette).
issetup() { shot "$1" && convert "$work/$1.png" -format %c histogram:info:- | grep -qi '#824141'; }
waitsetup() { waituntil issetup "$1" || fail "no set-up screen ($1)"; }
waitsetup setup

# To the key panel (B is Tab), cursor B (d-pad right), its keys asked for (A is Space): the cross
# lights its first box once the capture waits, and moves on with each control recorded.
pad 'plug 0' 'plug 1' 'pad 1 b down' 'pad 1 b up' 'pad 1 b down' 'pad 1 b up' 'pad 1 b down' \
    'pad 1 b up' 'pad 1 dpright down' 'pad 1 dpright up'
changed setup panel
shot before
pad 'pad 1 a down' 'pad 1 a up'
changed before asked0
n=0
for control in dpup dpright dpdown dpleft a; do
    pad "pad 1 $control down" "pad 1 $control up"
    n=$((n + 1))
    changed "asked$((n - 1))" "asked$n"
done
# The middle of the bounding box of a cursor's light dots (colour 0: FFC3C3, 1: C3FFC3, 2: C3C3FF),
# as "X Y" in the window's pixels; nothing when the picture has none.
A=FFC3C3 B=C3FFC3 C=C3C3FF
findcursor() {
    local count box
    count=$(convert "$work/$1.png" -fill black +opaque "#$2" -fill white -opaque "#$2" \
        -format '%[fx:round(mean*w*h)]' info:)
    [ "$count" -gt 0 ] || return 0
    box=$(convert "$work/$1.png" -fill black +opaque "#$2" -fill white -opaque "#$2" -trim \
        -format '%w %h %X %Y' info:)
    read -r w h x y <<<"$box"
    [ "$w" -lt 100 ] && [ "$h" -lt 100 ] || fail "$1: colour $2 is not a cursor ($box)"
    echo "$((x + w / 2)) $((y + h / 2))"
}
where() {
    local at
    at=$(findcursor "$1" "$2")
    [ -n "$at" ] || fail "$1: no cursor of colour $2"
    echo "$at"
}

# Start is Enter: the settings are written and the battle starts; screenshots until all three
# cursors are on the field.
pad 'pad 1 start down' 'pad 1 start up'
allthere() {
    shot battle0 && [ -n "$(findcursor battle0 $A)" ] && [ -n "$(findcursor battle0 $B)" ] &&
        [ -n "$(findcursor battle0 $C)" ]
}
waituntil allthere || fail "no battle with three cursors"
got=$(od -An -tu1 -j 149 -N 5 "$game/zrset.dat" | tr -s ' ')
[ "$got" = " 103 105 106 104 107" ] || fail "cursor B's keys after the capture: $got"
read -r ax0 _ <<<"$(where battle0 $A)"
read -r bx0 _ <<<"$(where battle0 $B)"
read -r _ cy0 <<<"$(where battle0 $C)"
# Toward the middle of the field (its walls: 90, 90, 90 in the map, 595959 on the screen).
read -r fw fh fx fy <<<"$(convert "$work/battle0.png" -fill black +opaque '#595959' \
    -fill white -opaque '#595959' -trim -format '%w %h %X %Y' info:)"
[ "$fw" -gt 300 ] && [ "$fh" -gt 200 ] || fail "no field's walls in the picture ($fw x $fh)"
midx=$((fx + fw / 2)) midy=$((fy + fh / 2))
if [ "$ax0" -lt "$midx" ]; then adir=dpright asign=1; else adir=dpleft asign=-1; fi
if [ "$bx0" -lt "$midx" ]; then bstick='32767 0' bsign=1; else bstick='-32768 0' bsign=-1; fi
if [ "$cy0" -lt "$midy" ]; then ckey=s csign=1; else ckey=w csign=-1; fi

# Each held until every cursor has gone at least two squares (24 pixels) its way.
gone() { # NAME COLOUR AXIS(x|y) FROM SIGN
    local x y
    read -r x y <<<"$(findcursor "$1" "$2")"
    [ -n "$x" ] || return 1
    if [ "$3" = x ]; then [ $((($x - $4) * $5)) -ge 24 ]; else [ $((($y - $4) * $5)) -ge 24 ]; fi
}
allgone() {
    shot battle1 && gone battle1 $A x "$ax0" "$asign" && gone battle1 $B x "$bx0" "$bsign" &&
        gone battle1 $C y "$cy0" "$csign"
}
pad "pad 0 $adir down" "stick 1 $bstick"
xdotool keydown "$ckey"
moved=yes
waituntil allgone || moved=no
pad "pad 0 $adir up" 'stick 1 0 0'
xdotool keyup "$ckey"
if [ "$moved" = no ]; then
    read -r ax1 _ <<<"$(where battle1 $A)"
    read -r bx1 _ <<<"$(where battle1 $B)"
    read -r _ cy1 <<<"$(where battle1 $C)"
    fail "not every cursor moved its way: A (pad 1, $adir) $ax0 to $ax1, B (pad 2, stick" \
        "$bstick) $bx0 to $bx1, C (key $ckey) $cy0 to $cy1"
fi

# Both pads go and come back in the other order; pad 1 still steers A, back the other way.
pad 'unplug 0' 'unplug 1' 'plug 1' 'plug 0'
shot battle2
read -r ax1 _ <<<"$(where battle2 $A)"
if [ "$adir" = dpright ]; then adir=dpleft; else adir=dpright; fi
asign=$((-asign))
back() { shot battle2 && gone battle2 $A x "$ax1" "$asign"; }
pad "pad 0 $adir down"
waituntil back || fail "cursor A did not follow pad 1 ($adir) after the pads came back"
pad "pad 0 $adir up"

xdotool key Return
waitsetup menu
xdotool key Escape
waitgame
[ "$status" = 0 ] || fail "zr ended with status $status"
got=$(od -An -tu1 -j 144 -N 15 "$game/zrset.dat" | tr -s ' ')
[ "$got" = " 98 100 101 99 102 103 105 106 104 107 17 31 30 32 42" ] || fail "settings: $got"
echo ok
