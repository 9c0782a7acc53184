# The desktop entry, the AppStream data, the icon and the manual page: each passes its own
# validator without a word, and they name one another consistently.
set -euo pipefail
src=${ZR_SOURCE_DIR:?}
pkg=$src/packaging
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/out" ] && sed 's/^/output: /' "$work/out" >&2
  exit 1
}

# quiet NAME COMMAND...: the command succeeds and prints nothing (validators print their hints).
quiet() {
  local name=$1
  shift
  "$@" >"$work/out" 2>&1 || fail "$name failed"
  [ ! -s "$work/out" ] || fail "$name had something to say"
}

quiet desktop-file-validate desktop-file-validate "$pkg/zr.desktop"
appstreamcli validate --no-net --strict "$pkg/zr.metainfo.xml" >"$work/out" 2>&1 ||
  fail "appstreamcli validate"
for page in zr zr-mapmake zr-replay; do
  quiet "groff -ww $page.6" groff -ww -z -man "$pkg/$page.6"
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$pkg/$page.6" 2>"$work/out" >"$work/$page.page" ||
    fail "man could not show $page.6"
  [ ! -s "$work/out" ] || fail "man --warnings had something to say on $page.6"
done
grep -q -- '--join ADDRESS\[:PORT\] CODE' "$work/zr.page" || fail "the page lost its synopsis"
# Every option the programs list for themselves is in their page.
for program in zr zr-mapmake zr-replay; do
  for option in $("${ZR_BIN_DIR:?}/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" "$work/$program.page" || fail "$program.6 does not tell $option"
  done
done

# The icon draws at the smallest size a menu uses.
quiet rsvg-convert rsvg-convert -w 16 -h 16 -o "$work/icon.png" "$pkg/zr.svg"
[ "$(identify -format '%wx%h' "$work/icon.png")" = 16x16 ] || fail "the icon is not 16x16"

# desktop_key KEY: the value of KEY in the desktop entry.
desktop_key() { sed -n "s/^$1=//p" "$pkg/zr.desktop"; }
# metainfo ELEMENT: the text of every ELEMENT of the AppStream data, one a line (each element
# stands on a line of its own there).
metainfo() { sed -n "s|^ *<$1\( [^>]*\)\?>\(.*\)</$1>\$|\2|p" "$pkg/zr.metainfo.xml"; }

[ "$(desktop_key Exec)" = zr ] || fail "the desktop entry does not start zr"
[ "$(desktop_key Icon)" = zr ] && [ -f "$pkg/$(desktop_key Icon).svg" ] ||
  fail "the desktop entry's icon is not zr.svg"
[ "$(metainfo launchable)" = zr.desktop ] ||
  fail "the AppStream data does not launch zr.desktop"
[ "$(metainfo binary)" = "$(desktop_key Exec)" ] ||
  fail "the AppStream data provides another binary than the desktop entry starts"
for category in $(desktop_key Categories | tr ';' ' '); do
  grep -qx "$category" <<<"$(metainfo category)" ||
    fail "category $category is missing from the AppStream data"
done
echo ok
