# No display: the game says so on standard output as it always did (without a line end), adds
# one line on standard error naming what was missing, ends with a status a launcher can tell
# from success, and writes no file. It never runs unseen unless that is asked for.
set -euo pipefail
bin=${ZR_BIN_DIR:?}
data=${ZR_DATA_DIR:?}
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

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
    SDL_VIDEODRIVER="$driver" timeout 20 "$bin/zr" >"$work/out" 2>"$work/err") || status=$?
  [ "$status" = 5 ] || fail "driver '$driver': status $status"
  printf "Les cartes VGA, c'est fait pour les chiens???" | cmp -s - "$work/out" ||
    fail "driver '$driver': output $(cat "$work/out")"
  grep -v '^error: XDG_RUNTIME_DIR' "$work/err" >"$work/ours" || true
  [ "$(wc -l <"$work/ours")" = 1 ] && grep -Eq "$pattern" "$work/ours" ||
    fail "driver '$driver': stderr $(cat "$work/err")"
  [ "$(ls -l --time-style=+%s "$work/game")" = "$before" ] || fail "the folder changed"
done

# Named on purpose, the invisible driver is taken: the game runs until it is told to stop, and
# then says farewell.
status=0
(cd "$work/game" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen \
  timeout -s TERM 3 "$bin/zr" >"$work/out" 2>"$work/err") || status=$?
[ "$status" = 124 ] || fail "offscreen asked for: status $status ($(cat "$work/err"))"
grep -q "fond de l'air est frais" "$work/out" || fail "offscreen: no farewell: $(cat "$work/out")"
echo ok
