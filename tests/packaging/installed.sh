# The installed game as a new player meets it: from an empty HOME and a folder that is not a game
# folder, `zr` makes ~/.local/share/zr, fills it from PREFIX/share/zr and shows the set-up
# screen; a map shipped later is added on the next start, a file the player changed is kept.
# Only the programs players use are installed.
. "$ZR_SOURCE_DIR/tests/xvfbgame/window.bash"
build=$(dirname "$bin")
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "install failed: $(tail -5 "$work/install.log")"
# The game, the map maker and the recording viewer; the makers and test tools stay in the build.
[ "$(ls "$prefix/bin" | tr '\n' ' ')" = "zr zr-mapmake zr-replay " ] ||
  fail "installed programs: $(ls "$prefix/bin" | tr '\n' ' ')"

# --help and --version answer without a display and leave. (Their words are taken whole before
# grep looks: under pipefail a grep that leaves at its first match cuts the writer short.)
for program in zr zr-mapmake zr-replay; do
  said=$("$prefix/bin/$program" --version) || fail "$program --version failed"
  grep -Eq "^$program [0-9]+\.[0-9]+" <<<"$said" || fail "$program --version: $said"
  said=$(env -u DISPLAY "$prefix/bin/$program" --help) || fail "$program --help failed"
  grep -q "^usage: $program" <<<"$said" || fail "$program --help: $said"
done

startscreen 1280x1024
export HOME=$work/home
unset XDG_DATA_HOME
mkdir "$HOME" "$work/elsewhere"
folder=$HOME/.local/share/zr
game=$work/elsewhere
(cd "$game" && exec env "${programenv[@]}" "$prefix/bin/zr" >"$work/out" 2>"$work/err") &
gamepid=$!
setwid() { wid=$(gamewindow); }
waituntil setwid || fail "no window"
waittitle '^zr - Cursors: '
xdotool key Escape
waitgame
[ "$status" = 0 ] || fail "status $status"
for f in "$prefix"/share/zr/*; do
  cmp -s "$f" "$folder/$(basename "$f")" || fail "$(basename "$f") not brought in"
done
[ -z "$(ls -A "$game")" ] || fail "files left in the folder it was started from"

# A later version ships another map; the player changed the settings meanwhile.
cp "$prefix/share/zr/zrtab01.pcx" "$prefix/share/zr/zrtab77.pcx"
printf 'mine' >"$folder/zrset.dat"
# Without a display the game still brings its folder up to date before it says so.
(cd "$game" && SDL_VIDEODRIVER=none exec "$prefix/bin/zr" >"$work/out" 2>"$work/err") || true
[ -f "$folder/zrtab77.pcx" ] || fail "the new map was not added"
[ "$(cat "$folder/zrset.dat")" = mine ] || fail "the player's settings were overwritten"
echo ok
