# The X server goes away under the game: one line says so, the status is 1, and the settings
# file is whole (the game only ever replaces it whole).
. "$ZR_SOURCE_DIR/tests/xvfbgame/window.bash"
startscreen 1280x1024
makegame
cp "$game/zrset.dat" "$work/settings.before"
startgame
waittitle '^zr - Cursors: '
kill "$xpid"
xpid=
waitgame
[ "$status" = 1 ] || fail "status $status"
grep -v '^X connection to' "$work/err" >"$work/ours" || true
[ "$(cat "$work/ours")" = "zr: the connection to the display was lost; the game ends" ] ||
  fail "stderr: $(cat "$work/err")"
cmp -s "$work/settings.before" "$game/zrset.dat" || fail "the settings changed"
echo ok
