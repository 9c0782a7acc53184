# packaging/make-screenshot: a 640x480 picture of a battle in which red and green both hold ground,
# the same on every run, and a clear refusal without a build.
set -euo pipefail
src=${ZR_SOURCE_DIR:?}
bin=${ZR_BIN_DIR:?}
data=${ZR_DATA_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
shoot() { "$src/packaging/make-screenshot" --bin "$bin" --data "$data" "$@"; }

shoot "$work/one.png"
[ "$(identify -format '%wx%h' "$work/one.png")" = 640x480 ] || fail "not 640x480"
# count COLOUR: how many pixels of the picture have that colour.
count() {
  convert "$work/one.png" -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:int(mean*w*h)]' info:
}
# The men of a colour in a battle on the first map hold thousands of pixels; a picture of the
# set-up screen or of an empty field has none of these full colours in bulk.
for colour in '#ff0000' '#00ff00'; do
  [ "$(count "$colour")" -gt 2000 ] || fail "too few men of colour $colour"
done

shoot "$work/two.png"
cmp -s "$work/one.png" "$work/two.png" || fail "two runs drew different pictures"
[ -z "$(find "$work" -name '*.partial.*')" ] || fail "a partial picture was left"

mkdir "$work/empty"
if "$src/packaging/make-screenshot" --bin "$work/empty" --data "$data" "$work/three.png" 2>"$work/err"; then
  fail "a screenshot without zr-headless"
fi
grep -q 'build first' "$work/err" || fail "no word on the missing build"
[ ! -e "$work/three.png" ] || fail "a picture appeared without a build"
echo ok
