# A joined game whose host vanishes without a word (killed) ends on its own once the host has been
# silent for 5 s, says why, and ends with the status of a failed session (7), not as a game left.
. "$ZR_SOURCE_DIR/tests/xvfb/helpers.bash"

data=${ZR_DATA_DIR:?ZR_DATA_DIR is not set}
startx
for m in host joiner; do
    mkdir -p "$work/$m/game" "$work/$m/state"
    cp "$data"/zrtab*.pcx "$data/zrpic.pcx" "$data/zrset.dat" "$work/$m/game/"
done
joinerpid=
trap '[ -n "$joinerpid" ] && kill "$joinerpid" 2>/dev/null; cleanup' EXIT

starthost

(cd "$work/joiner/game" && exec env "${programenv[@]}" XDG_STATE_HOME="$work/joiner/state" \
    "$bin/zr" --join "127.0.0.1:$port" "$code" --cursors B >"$work/jout" 2>"$work/jerr") &
joinerpid=$!
joined() { grep -q 'joined 127.0.0.1' "$work/jerr"; }
waituntil joined || fail "the game did not join: $(cat "$work/jerr")"

kill -KILL "$apppid"
wait "$apppid" 2>/dev/null || true
apppid=$joinerpid
joinerpid=
waitprogram
[ "$status" = 7 ] || fail "the joined game ended with status $status: $(cat "$work/jerr")"
grep -q 'the host stopped answering between battles' "$work/jerr" ||
    fail "the joined game did not say why: $(cat "$work/jerr")"
[ "$(cat "$work/jout")" = "X-GLOB vous signale que le fond de l'air est frais." ] ||
    fail "standard output: $(cat "$work/jout")"
echo "ok"
