# The real game in a window under Xvfb with two virtual pads and the keyboard. Pad 2 takes the
# set-up screen to the key panel, records its controls for cursor B and starts the battle; then
# pad 1 (cursor A, d-pad), pad 2 (cursor B, stick) and the keyboard (cursor C) steer at once.
# Both pads are unplugged and come back in the other order, and each still steers its own
# cursor. Enter and Escape from the keyboard end the game with its settings written. What the
# battle was steered with is read back from its recording, which a rerun must follow exactly:
# the battle does not depend on how fast this machine takes and reads pictures.
. "$(dirname "$0")/window.bash"

startscreen 1280x1024
makegame
rm "$game"/zrtab*.pcx
# An open field of 60 x 40 squares.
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
# The battle's recording goes here, and only this game's.
export XDG_STATE_HOME=$work/state
startgame
# The game carries the commands out in order, one each time it looks at its events.
pad() { printf '%s\n' "$@" >&4; }

# The colour (RRGGBB) of pixel (X, Y) of the game's 320x200 page in a fresh picture of the
# window, which the page fills (4:3).
pagepixel() {
    import -window "$wid" "$work/page.png" 2>/dev/null || return 1
    local w h
    read -r w h <<<"$(identify -format '%w %h' "$work/page.png")"
    convert "$work/page.png" -crop "1x1+$(($1 * w / 320 + w / 640))+$(($2 * h / 200 + h / 400))" \
        +repage -depth 8 -format '%[hex:u]' info:
}
lit() { [ "$(pagepixel "$1" "$2")" = FF8282 ]; }  # a lit frame line (menu colour 1)

# The title names each pad's cursors.
waittitle '^zr - Cursors: .* - Pad1 A$'
# To the key panel (B is Tab), cursor B (d-pad right), its keys asked for (A is Space).
pad 'plug 0' 'plug 1' 'pad 1 b down' 'pad 1 b up' 'pad 1 b down' 'pad 1 b up' 'pad 1 b down' \
    'pad 1 b up' 'pad 1 dpright down' 'pad 1 dpright up' 'pad 1 a down' 'pad 1 a up'
# The capture takes a control only once it asks for the first (the top box of the cross lit),
# as it would a key: what comes before is let go.
waituntil lit 79 99 || fail "the key capture did not ask for a control: $(title)"
# The five controls in the cross's order; each press is taken and its release awaited before
# the next is looked at. Start is Enter: the settings are written and the battle starts.
pad 'pad 1 dpup down' 'pad 1 dpup up' 'pad 1 dpright down' 'pad 1 dpright up' \
    'pad 1 dpdown down' 'pad 1 dpdown up' 'pad 1 dpleft down' 'pad 1 dpleft up' 'pad 1 a down' \
    'pad 1 a up' 'pad 1 start down' 'pad 1 start up'
waittitle '^zr - .* - Enter set-up, Escape quit - Pad1 A, Pad2 B$'
got=$(od -An -tu1 -j 149 -N 5 "$game/zrset.dat" | tr -s ' ')
[ "$got" = " 103 105 106 104 107" ] || fail "cursor B's keys after the capture: $got"

# The recording so far as text (the game rewrites it every 512 frames, about 7 s), in
# $work/rec.txt; recorded PATTERN...: it has lines matching every pattern.
readrecording() {
    local f
    f=$(ls "$XDG_STATE_HOME"/zr/replays/*.zrr 2>/dev/null | head -1)
    [ -n "$f" ] && "$bin/zr-replay" "$f" --text >"$work/rec.txt" 2>/dev/null
}
recorded() {
    readrecording || return 1
    local p
    for p in "$@"; do grep -Eq "$p" "$work/rec.txt" || return 1; done
}
# Each held until the recording shows the battle stepped with it.
pad 'pad 0 dpleft down' 'stick 1 32767 0'
xdotool keydown s
waituntil recorded ' A l$' ' B r$' ' C d$' || fail "not every cursor was steered: $(grep input "$work/rec.txt")"
pad 'pad 0 dpleft up' 'stick 1 0 0'
xdotool keyup s

# Both pads go and come back in the other order; each keeps its place, so its cursor.
pad 'unplug 0' 'unplug 1' 'plug 1' 'plug 0' 'pad 0 dpdown down' 'stick 1 0 -32768'
waituntil recorded ' A d$' ' B u$' || fail "the pads lost their cursors: $(grep input "$work/rec.txt")"
pad 'pad 0 dpdown up' 'stick 1 0 0'
# Enter comes by another way than the pads' commands: only once the releases were stepped with.
steered() { awk -v c="$1" '$1 == "input" && $3 == c { printf "%s ", $4 }' "$work/rec.txt"; }
released() { readrecording && [ "$(steered A)" = 'l - d - ' ] && [ "$(steered B)" = 'r - u - ' ]; }
waituntil released || fail "the pads were not let go: $(grep input "$work/rec.txt")"

xdotool key Return
waittitle '^zr - [A-Z][a-z]+: '
xdotool key Escape
waitgame
[ "$status" = 0 ] || fail "zr ended with status $status"
got=$(od -An -tu1 -j 144 -N 15 "$game/zrset.dat" | tr -s ' ')
[ "$got" = " 98 100 101 99 102 103 105 106 104 107 17 31 30 32 42" ] || fail "settings: $got"

# The whole battle: each cursor's directions, in order, were those its pad or key gave, and
# nothing else; and a rerun from those directions alone is the battle that was played.
readrecording || fail "no recording of the battle"
grep -Eq '^end [0-9]+ enter$' "$work/rec.txt" || fail "the recording did not end by Enter"
for want in 'A l - d - ' 'B r - u - ' 'C d - '; do
    got=$(steered "${want%% *}")
    [ "${want#* }" = "$got" ] || fail "cursor ${want%% *} was steered '$got', not '${want#* }'"
done
"$bin/zr-sim" --replay "$(ls "$XDG_STATE_HOME"/zr/replays/*.zrr)" >/dev/null ||
    fail "the rerun of the recording drifted from the battle"
echo ok
