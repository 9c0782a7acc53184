# No display: the game says so on standard output as it always did (without a line end), adds
# one line on standard error naming what was missing, ends with a status a launcher can tell
# from success, and writes no file. It never runs unseen unless that is asked for.
# (The window helper for its settings of sanitizer runs; no X server is started.)
. "$ZR_SOURCE_DIR/tests/xvfb/helpers.bash"
data=${ZR_DATA_DIR:?}

mkdir "$work/game"
cp "$data"/zrtab*.pcx "$data/zrpic.pcx" "$data/zrset.dat" "$work/game/"
touch -d '2001-01-01' "$work/game"/*
before=$(ls -l --time-style=+%s "$work/game")

# case: SDL_VIDEODRIVER (empty: SDL chooses) | the stderr line's pattern
cases=(
  "x11|^zr: no display: "
  "|^zr: no display "
)
for case in "${cases[@]}"; do
  IFS='|' read -r driver pattern <<<"$case"
  status=0
  (cd "$work/game" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work" \
    SDL_VIDEODRIVER="$driver" timeout "$WAITLIMIT" env "${programenv[@]}" "$bin/zr" >"$work/out" 2>"$work/err") || status=$?
  [ "$status" = 5 ] || fail "driver '$driver': status $status"
  printf "Les cartes VGA, c'est fait pour les chiens???" | cmp -s - "$work/out" ||
    fail "driver '$driver': output $(cat "$work/out")"
  grep -v '^error: XDG_RUNTIME_DIR' "$work/err" >"$work/ours" || true
  [ "$(wc -l <"$work/ours")" = 1 ] && grep -Eq "$pattern" "$work/ours" ||
    fail "driver '$driver': stderr $(cat "$work/err")"
  [ "$(ls -l --time-style=+%s "$work/game")" = "$before" ] || fail "the folder changed"
done

# Named on purpose, the invisible driver is taken: the game runs until it is told to stop, and
# then says farewell. The signal is sent once the game has taken the stop signal in hand: the game
# itself, not the shell it is started from, which for a moment after the fork still has the test
# script's handlers.
handles_term() {
  local mask
  [ "$(cat "/proc/$1/comm" 2>/dev/null)" = zr ] || return 1
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask >> 14) & 1))
}
(cd "$work/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen \
  "${programenv[@]}" "$bin/zr" >"$work/out" 2>"$work/err") &
pid=$!
deadline=$((SECONDS + WAITLIMIT))
until handles_term "$pid"; do
  kill -0 "$pid" 2>/dev/null || fail "offscreen asked for: ended early ($(cat "$work/err"))"
  ((SECONDS < deadline)) || { kill -9 "$pid"; fail "offscreen asked for: no stop signal handler"; }
  sleep 0.05
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "offscreen asked for: status $status after a stop ($(cat "$work/err"))"
grep -q "fond de l'air est frais" "$work/out" || fail "offscreen: no farewell: $(cat "$work/out")"
echo ok
