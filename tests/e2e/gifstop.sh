# zr-replay stopped by a signal while it writes a GIF: status 1, one line, and nothing left beside
# the GIF's name (the picture goes to a temporary file until it is whole).
set -euo pipefail
bin=${ZR_BIN_DIR:?}
recording=${ZR_SOURCE_DIR:?}/tests/replay/pinned/map8-six-colours-computer-second.zrr
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
mkdir "$work/out"
pid=
for signal in TERM INT; do
  # The largest pictures, so that the writing lasts seconds: the signal comes in the middle.
  "$bin/zr-replay" "$recording" --gif "$work/out/battle.gif" --scale 4 2>"$work/err" &
  pid=$!
  until compgen -G "$work/out/.zr*" >/dev/null; do
    kill -0 "$pid" 2>/dev/null || fail "$signal: zr-replay ended before its temporary file was seen"
    sleep 0.01
  done
  kill -"$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" = 1 ] || fail "$signal: status $status"
  [ "$(wc -l <"$work/err")" = 1 ] && grep -q "stopped by a signal" "$work/err" ||
    fail "$signal: stderr $(cat "$work/err")"
  [ -z "$(ls -A "$work/out")" ] || fail "$signal: left $(ls -A "$work/out")"
done
echo ok
