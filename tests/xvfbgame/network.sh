# Two games in two windows, one hosting and one joined: the joined window shows the host's set-up
# screen as the host changes it, one battle in which each machine's key steers its own cursor in
# both battles, the host's Enter back to the set-up on both, the same recording on both, the
# host's Escape ends both with status 0.
. "$ZR_SOURCE_DIR/tests/xvfb/helpers.bash"

data=${ZR_DATA_DIR:?ZR_DATA_DIR is not set}
cc -o "$work/norepeat" "$ZR_SOURCE_DIR/tests/xvfb/norepeat.c" -lX11 || fail "cannot build norepeat"
startx
"$work/norepeat" || fail "cannot turn the key repeat off"

# Each machine its own game folder (windows of 640x480, side by side) and its own recordings.
for m in host joiner; do
    mkdir -p "$work/$m/game" "$work/$m/state"
    cp "$data"/zrtab*.pcx "$data/zrpic.pcx" "$data/zrset.dat" "$work/$m/game/"
    echo "window.scale = 2" >"$work/$m/game/zr.cfg"
done
joinerpid=
# ZR_KEEP_SHOTS=DIR keeps the pictures the test took, to look at.
keep() { [ -z "${ZR_KEEP_SHOTS:-}" ] || cp "$work"/*.png "$work"/jerr "$ZR_KEEP_SHOTS/" 2>/dev/null || true; }
trap 'keep; [ -n "$joinerpid" ] && kill "$joinerpid" 2>/dev/null; cleanup' EXIT

# The host on a free port; the port and the code are on its standard error.
starthost
findwindow "$apppid"
hostwid=$wid
hostpid=$apppid

# Cursor B (W, S, A, D in the shipped settings) is the joined machine's; A (the arrows) the host's.
join() {
    (cd "$work/joiner/game" && exec env "${programenv[@]}" XDG_STATE_HOME="$work/joiner/state" \
        "$bin/zr" --join "127.0.0.1:$port" "$code" --cursors B >"$work/jout" 2>"$work/jerr") &
    joinerpid=$!
}
join
# Each game's window by its process alone (the other's has a game's name too), side by side so
# that neither hides the other. The backend may replace its first window as it sets up its
# drawing, so they are found and placed again before each look.
windowof() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null | sort -rn); do
        [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == "zr - "* ]] && echo "$w" && return 0
    done
    return 1
}
place() {
    local h j
    h=$(windowof "$hostpid") && j=$(windowof "$joinerpid") || return 1
    [ "$h" = "$hostwid" ] && [ "$j" = "$joinerwid" ] && return 0
    hostwid=$h joinerwid=$j
    xdotool windowmove "$hostwid" 0 0 windowmove "$joinerwid" 640 0 2>/dev/null || true
}
joinerwid=
waituntil place || fail "no window of the joined game: $(cat "$work/jerr")"

name() { xdotool getwindowname "$1" 2>/dev/null; }
titled() { place && [[ "$(name "${!1}")" =~ $2 ]]; }
waittitle() { waituntil titled "$1" "$2" || fail "title '$(name "${!1}")', wanted /$2/"; }
waittitle hostwid '1 joined'
waittitle joinerwid 'waiting for the host'

# Colours as in the one-window test: the set-up screen's frame lines, full-health red and green men.
frame='#824141'
red='#([0-9a-f]{2})0000 '
green='#00([0-9a-f]{2})00 '
inbattle() { place && wid=${!1} && lacks "$2" "$frame" && grep -Eqi "$red" "$2.colours" && grep -Eqi "$green" "$2.colours"; }
focuson() {
    waituntil place || fail "a window is gone"
    wid=${!1}
    focuswindow || fail "the window did not take the focus"
}

# Both windows show the same set-up picture (the windows are of one size); NAME-host.png and
# NAME-joiner.png keep it.
alike() {
    place && wid=$hostwid takeshot "$work/$1-host.png" && wid=$joinerwid takeshot "$work/$1-joiner.png" &&
        samepicture "$work/$1-host.png" "$work/$1-joiner.png"
}
waituntil alike setup1 || fail "the joined window does not show the host's set-up screen"
# The host passes the keyboard on to the map panel and steps to the next map: once the host's
# preview (in the lower right quarter) shows another map, the joined window shows the same picture.
# (Inside the map panel's frame, which is lit or not.)
preview() { convert "$1" -crop 308x224+326+246 +repage -depth 8 rgb:- | md5sum; }
nextmap() {
    wid=$hostwid takeshot "$work/host-map.png" &&
        [ "$(preview "$work/host-map.png")" != "$(preview "$work/setup1-host.png")" ]
}
focuson hostwid
xdotool key Tab
xdotool key Tab
xdotool key Up
waituntil nextmap || fail "the host's map panel did not step to the next map"
waituntil alike setup2 || fail "the joined window does not follow the host's map panel"

focuson hostwid
xdotool key Return
waituntil inbattle hostwid "$work/host1.png" || fail "no battle in the host's window"
waituntil inbattle joinerwid "$work/joiner1.png" || fail "no battle in the joined window"

# A key held until its machine's recording shows its cursor steered up (the recording is
# rewritten every 512 frames while the battle runs).
recording() { ls "$work/$1/state/zr/replays/"*.zrr 2>/dev/null | head -1; }
# (The text is taken whole before it is searched: grep -q may stop reading early, which would fail
# the pipeline under pipefail.)
replaytext() {
    local file
    file=$(recording "$1") && [ -n "$file" ] && "$bin/zr-replay" "$file" --text 2>/dev/null
}
steered() {
    local text
    text=$(replaytext "$1") && grep -Eq "^input [0-9]+ $2 u" <<<"$text"
}
focuson hostwid
xdotool keydown Up
waituntil steered host A || fail "the host's Up did not steer cursor A"
xdotool keyup Up
focuson joinerwid
xdotool keydown w
waituntil steered joiner B || fail "the joined machine's W did not steer cursor B"
xdotool keyup w
wid=$hostwid shot "$work/host2.png"
wid=$joinerwid shot "$work/joiner2.png"

# The host's Enter: the set-up screen on both, the joined machine waiting for the next battle.
focuson hostwid
xdotool key Return
waituntil shows "$work/menu.png" "$frame" || fail "Enter did not bring the host's set-up screen back"
waittitle joinerwid 'waiting for the host'
waituntil alike setup3 || fail "the joined window does not show the set-up screen after the battle"

# One recording of the battle on each machine, the same bytes, with both machines' keys in it.
recordingended() {
    local text
    text=$(replaytext "$1") && grep -Eq '^end [0-9]+ enter$' <<<"$text"
}
waituntil recordingended host || fail "the host's recording has no end"
waituntil recordingended joiner || fail "the joined machine's recording has no end"
cmp "$(recording host)" "$(recording joiner)" || fail "the two machines recorded different battles"
grep -Eq '^input [0-9]+ B u' <<<"$(replaytext host)" ||
    fail "the joined machine's key is not in the host's recording"

# A second battle, which the joined player leaves with Escape: that game alone ends (status 0),
# and the computer steers its colour (green, cursor B's) in the host's battle from then on, which
# the host's title says.
focuson hostwid
xdotool key Return
waituntil inbattle hostwid "$work/host4.png" || fail "no second battle in the host's window"
waituntil inbattle joinerwid "$work/joiner4.png" || fail "no second battle in the joined window"
focuson joinerwid
xdotool key Escape
waitprogram "$joinerpid"
# (The X server may give the next game's window the same number: it is to be placed anew.)
joinerpid= joinerwid=
[ "$status" = 0 ] || fail "the joined game left with status $status: $(cat "$work/jerr")"
# The host's window alone from here until the player joins again.
hosttitled() { [[ "$(name "$hostwid")" =~ $1 ]]; }
waituntil hosttitled 'the computer \(normal\) steers green from frame [0-9]+' ||
    fail "the host's title does not tell of the computer: $(name "$hostwid")"
# ... and counts green's men as the computer's, as a colour given to it in the set-up.
waituntil hosttitled 'green [0-9]+ \(normal\)' ||
    fail "the host's title does not give green's level: $(name "$hostwid")"
grep -Eq 'machine 1 \(cursors B\) dropped at frame [0-9]+: it left' "$work/err" ||
    fail "the host did not tell of the machine that left"

# Once the battle is over its seat and cursor are free: the player joins again with cursor B.
wid=$hostwid
focuswindow || fail "the host's window did not take the focus"
xdotool key Return
waituntil shows "$work/menu2.png" "$frame" || fail "Enter did not bring the host's set-up screen back"
join
waittitle hostwid '1 joined'
waittitle joinerwid 'waiting for the host'
waituntil alike setup4 || fail "the joined-again window does not show the host's set-up screen"

# The host's Escape ends the session: both games end as a game ends, status 0 and the farewell.
focuson hostwid
xdotool key Escape
waitprogram
[ "$status" = 0 ] || fail "the host ended with status $status"
apppid=$joinerpid
joinerpid=
waitprogram
[ "$status" = 0 ] || fail "the joined game ended with status $status: $(cat "$work/jerr")"
for out in "$work/out" "$work/jout"; do
    [ "$(cat "$out")" = "X-GLOB vous signale que le fond de l'air est frais." ] ||
        fail "standard output: $(cat "$out")"
done
grep -q 'the host ended the session' "$work/jerr" || fail "the joined machine was not told"
echo "ok"
