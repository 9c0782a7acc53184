# ./play on a fresh clone, as a new player starts: it builds the game, its data and the map maker
# and no test program, says which game folder it uses, fills that folder, and the set-up screen
# comes up in the window; a second start builds nothing and keeps what the player changed.
. "$ZR_SOURCE_DIR/tests/xvfbgame/window.bash"
startscreen 1280x1024

git clone -q "$ZR_SOURCE_DIR" "$work/clone" || fail "cannot clone $ZR_SOURCE_DIR"
export HOME=$work/home
unset XDG_DATA_HOME
mkdir "$HOME"
folder=$HOME/.local/share/zr

# play: ./play started like the game (so that the window helpers find it); sets $wid.
play() {
  (cd "$work/clone" && exec ./play >"$work/out" 2>"$work/err") &
  gamepid=$!
  # The first start builds: wait as long as a build may take.
  local i
  for i in $(seq 1200); do
    wid=$(gamewindow) && break
    kill -0 "$gamepid" 2>/dev/null || fail "./play ended: $(tail -5 "$work/err")"
    sleep 0.5
  done
  [ -n "${wid:-}" ] || fail "no window after ten minutes"
  waittitle '^zr - Cursors: '
}

play
grep -qx "zr: game folder $folder" "$work/out" || fail "folder not named: $(cat "$work/out")"
for f in zrset.dat zrpic.pcx zrtab01.pcx; do
  [ -s "$folder/$f" ] || fail "$f not in the game folder"
done
xdotool key Escape
waitgame
[ "$status" = 0 ] || fail "status $status"

# Only the game, the data and their makers were built.
built=$(cd "$work/clone/build/bin" && ls)
for tool in zr zr-mapmake; do
  grep -qx "$tool" <<<"$built" || fail "$tool was not built: $built"
done
if grep -Eq '^(test_|zr-bench|zr-headless|zr-sim|zr-soak|zr-arena|zr-showcase)' <<<"$built"; then
  fail "test programs were built: $(tr '\n' ' ' <<<"$built")"
fi
# make's output went to the log, not to the player.
[ "$(wc -l <"$work/err")" -le 2 ] || fail "build output shown: $(head -5 "$work/err")"

# Again: nothing to build, and a settings file the player changed stays as it is.
printf 'changed by the player' >"$folder/zrtab01.pcx"
play
cmp -s "$folder/zrtab01.pcx" <(printf 'changed by the player') || fail "the player's file was overwritten"
xdotool key Escape
waitgame
[ "$status" = 0 ] || fail "status $status on the second start"
if grep -q 'Building CXX' "$work/clone/build/play-build.log"; then
  fail "the second start compiled again"
fi
echo ok
