# No display at all: the game says so on standard output, without a line end, and ends with
# status 0 without writing any file.
set -euo pipefail
bin=${ZR_BIN_DIR:?}
data=${ZR_DATA_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/game"
cp "$data"/zrtab*.pcx "$data/zrpic.pcx" "$data/zrset.dat" "$work/game/"
touch -d '2001-01-01' "$work/game"/*
before=$(ls -l --time-style=+%s "$work/game")
status=0
(cd "$work/game" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$bin/zr" \
    >"$work/out" 2>/dev/null) || status=$?
[ "$status" = 0 ] || fail "status $status"
printf "Les cartes VGA, c'est fait pour les chiens???" | cmp -s - "$work/out" ||
    fail "output: $(cat "$work/out")"
[ "$(ls -l --time-style=+%s "$work/game")" = "$before" ] || fail "the folder changed"
echo ok
