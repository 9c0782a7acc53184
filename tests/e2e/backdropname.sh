# zr-backdrop takes a name that starts like an option for one, never for the picture to write:
# --help shows the usage, anything else of the kind (or an empty name) is a usage error.
set -euo pipefail
bin=${ZR_BIN_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cd "$work"
# Case: the argument ({} for the empty string), the status, where the usage goes (out or err).
for c in "--help|0|out" "-h|2|err" "--version|2|err" "--|2|err" "{}|2|err"; do
  IFS='|' read -r arg status stream <<<"$c"
  [ "$arg" = "{}" ] && arg=""
  got=0
  "$bin/zr-backdrop" "$arg" >out 2>err || got=$?
  [ "$got" = "$status" ] || fail "'$arg': status $got"
  grep -q '^usage: zr-backdrop' "$stream" || fail "'$arg': no usage on std$stream"
  [ -z "$(ls -A | grep -v -x -e out -e err || true)" ] || fail "'$arg': wrote $(ls -A)"
done
echo ok
