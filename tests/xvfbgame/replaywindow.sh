# A recording watched in the window: started from another folder with --dir, PrintScreen puts its
# picture in that game folder's shots/, as in a game, and Escape leaves with status 0.
. "$ZR_SOURCE_DIR/tests/xvfbgame/window.bash"
startscreen 1280x1024

makegame
printf 'key Enter\nframes 600\nkey Enter\nkey Escape\n' >"$work/script"
"$bin/zr-headless" --dir "$game" --record "$work/battle.zrr" "$work/script" >/dev/null ||
  fail "no recording made"
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && exec env "${programenv[@]}" "$bin/zr" --dir "$game" --replay ../battle.zrr \
  >"$work/out" 2>"$work/err") &
gamepid=$!
findwindow "$gamepid"
# Paused, so that the recording cannot end before the picture is asked for.
xdotool key space
waittitle ' - paused$'
xdotool key Print
waituntil test -s "$game/shots/shot-0001.png" || fail "no picture in the game folder"
[ "$(identify -format '%m %wx%h' "$game/shots/shot-0001.png")" = "PNG 320x200" ] ||
  fail "the picture: $(identify "$game/shots/shot-0001.png")"
[ ! -e "$work/elsewhere/shots" ] || fail "a picture where the game was started"
xdotool key Escape
waitgame
[ "$status" = 0 ] || fail "zr ended with status $status"
echo "ok"
