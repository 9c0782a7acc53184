# An option or argument that names a file or folder, given as an empty string, is a bad command
# line in every tool (status 2, the reason on standard error), never taken for the option left
# out: nothing is played, recorded, written or made.
set -euo pipefail
bin=${ZR_BIN_DIR:?}
data=${ZR_DATA_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

map=$data/zrtab04.pcx
text=$ZR_SOURCE_DIR/data/maps/zrtab04.txt
# A recording to name where one is wanted: a short battle of zr-headless.
mkdir "$work/game"
cp "$data"/zrtab04.pcx "$data"/zrpic.pcx "$data"/zrset.dat "$work/game"/
printf 'key Enter\nframes 5\nkey Enter\nkey Escape\n' >"$work/script"
"$bin/zr-headless" --dir "$work/game" --record "$work/rec.zrr" "$work/script" >/dev/null ||
  fail "no recording made"

# Case: the tool and its arguments, | between them; {} stands for the empty string.
cases=(
  "zr|--replay|{}"
  "zr|--dir|{}"
  "zr-sim|{}|$map|--cursor|A,0,1,1"
  "zr-sim|$map|--cursor|A,0,1,1|--dump|{}"
  "zr-sim|$map|--cursor|A,0,1,1|--page|{}"
  "zr-sim|--replay|{}"
  "zr-sim|--replay|$work/rec.zrr|--dump|{}"
  "zr-replay|{}|$work/rec.zrr|--text"
  "zr-replay|$work/rec.zrr|--text|--gif|{}"
  "zr-arena|{}|$map|--battles|1|--frames|1"
  "zr-mapmake|{}|$work/run/out.pcx"
  "zr-mapmake|$text|{}"
)
for c in "${cases[@]}"; do
  IFS='|' read -r -a fields <<<"$c"
  args=()
  for f in "${fields[@]:1}"; do [ "$f" = "{}" ] && args+=("") || args+=("$f"); done
  rm -rf "$work/home" "$work/run" "$work/state"
  mkdir "$work/home" "$work/run" "$work/state"
  status=0
  # Started outside any game folder, without a display: zr could only fill a folder and fail.
  (cd "$work/run" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME SDL_VIDEODRIVER=x11 \
    HOME="$work/home" XDG_STATE_HOME="$work/state" timeout 60 "$bin/${fields[0]}" "${args[@]}" \
    >"$work/out" 2>"$work/err") || status=$?
  [ "$status" = 2 ] || fail "$c: status $status: $(cat "$work/err")"
  head -1 "$work/err" | grep -q "empty" || fail "$c: stderr $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$c: output $(head -c 200 "$work/out")"
  [ -z "$(ls -A "$work/home" "$work/run" "$work/state" | grep -v ':$' | grep -v '^$' || true)" ] ||
    fail "$c: files made: $(ls -AR "$work/home" "$work/run" "$work/state")"
done
echo "${#cases[@]} empty names refused"
