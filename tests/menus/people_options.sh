# The people panel through the whole game: each key sequence, from a folder with or without an
# options file, leaves the options file shown beside it (or none at all), and the settings file
# as it would be without the panel.
set -euo pipefail
bin=${ZR_BIN_DIR:?}
data=${ZR_DATA_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Case: a name, the options file before ("-" for none), the keys after Tab (people panel; Escape
# is typed at the end), the options file expected after ("-" for none), with | for line ends.
cases=(
  "nothing chosen|-|Right Space Space Space Space|-"
  "second colour hard|-|Right Right Right Space Space Space|computer.1 = hard|"
  "either column of a colour|-|Right Space Right Space|computer.0 = normal|"
  "position 0 gives all back|computer.2 = easy|computer.5 = hard||Space|computer.2 = off|computer.5 = off|"
  "unchanged file untouched|# mine|computer.4 = normal||Left Left Space Space Space Space|# mine|computer.4 = normal|"
  "wraps to the last colour|-|Left Space|computer.5 = easy|"
  "another colour beside a kept one|computer.4 = normal||Right Space|computer.4 = normal|computer.0 = easy|"
)

for c in "${cases[@]}"; do
  IFS='|' read -r -a fields <<<"$c"
  name=${fields[0]}
  # Everything after the name up to the keys is the file before; the keys are the first field
  # made of key names only after it.
  rest=("${fields[@]:1}")
  before=""
  i=0
  if [ "${rest[0]}" = "-" ]; then
    i=1
  else
    while [ -n "${rest[$i]}" ]; do
      before+="${rest[$i]}"$'\n'
      i=$((i + 1))
    done
    i=$((i + 1))
  fi
  keys=${rest[$i]}
  expected=""
  for ((j = i + 1; j < ${#rest[@]}; j++)); do
    [ "${rest[$j]}" = "-" ] && break
    expected+="${rest[$j]}"$'\n'
  done

  game=$work/game
  rm -rf "$game"
  mkdir -p "$game"
  cp "$data"/zrtab01.pcx "$data"/zrpic.pcx "$data"/zrset.dat "$game"/
  [ -n "$before" ] && printf '%s' "$before" >"$game/zr.cfg"
  {
    echo "key Tab"
    for k in $keys; do echo "key $k"; done
    echo "key Escape"
  } >"$work/script"
  "$bin/zr-headless" --dir "$game" "$work/script" >"$work/out" 2>"$work/err" || fail "$name: zr-headless failed"
  [ -s "$work/err" ] && fail "$name: stderr: $(cat "$work/err")"
  cmp -s "$data/zrset.dat" "$game/zrset.dat" || fail "$name: zrset.dat changed"
  if [ -z "$expected" ]; then
    [ -e "$game/zr.cfg" ] && fail "$name: zr.cfg written: $(cat "$game/zr.cfg")"
  else
    [ -f "$game/zr.cfg" ] || fail "$name: no zr.cfg"
    [ "$(cat "$game/zr.cfg")"$'\n' = "$expected" ] ||
      fail "$name: zr.cfg is"$'\n'"$(cat "$game/zr.cfg")"$'\n'"expected"$'\n'"$expected"
  fi
done

# A line the game does not understand is reported once, and the rest still read.
game=$work/game
rm -rf "$game"
mkdir -p "$game"
cp "$data"/zrtab01.pcx "$data"/zrpic.pcx "$data"/zrset.dat "$game"/
printf 'computer.1 = genius\ncomputer.2 = hard\n' >"$game/zr.cfg"
printf 'key Escape\n' >"$work/script"
"$bin/zr-headless" --dir "$game" "$work/script" >"$work/out" 2>"$work/err"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "bad line: stderr $(cat "$work/err")"
grep -q "computer.1 takes off, easy, normal or hard, not genius" "$work/err" || fail "bad line: $(cat "$work/err")"
[ "$(cat "$game/zr.cfg")" = $'computer.1 = genius\ncomputer.2 = hard' ] || fail "bad line: file rewritten"
# A file the game could not read is never written over: the choice holds for the run, and the
# player is told once why it was not kept. Oversized, and one its owner may write but not read
# (the superuser reads everything: the game then runs as nobody, who owns the folder).
as=()
[ "$(id -u)" -eq 0 ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod 755 "$work"
for why in oversized unreadable; do
  rm -rf "$game"
  mkdir -p "$game"
  cp "$data"/zrtab01.pcx "$data"/zrpic.pcx "$data"/zrset.dat "$game"/
  { echo "computer.3 = hard"; for ((n = 0; n < 2000; n++)); do echo "# a comment line, kept as it is, $n"; done; } >"$game/zr.cfg"
  says="larger than 65536 bytes"
  if [ $why = unreadable ]; then
    printf 'computer.3 = hard\n' >"$game/zr.cfg"
    chmod 0200 "$game/zr.cfg"
    says="Permission denied"
  fi
  [ ${#as[@]} -gt 0 ] && chown -R 65534:65534 "$game"
  cp "$game/zr.cfg" "$work/before"
  # A choice kept at a battle's start and another at the end, each of which would write the
  # file: one line about it all the same.
  printf 'key Tab\nkey Right\nkey Space\nkey Enter\nframes 10\nkey Enter\nkey Space\nkey Escape\n' >"$work/script"
  "${as[@]}" "$bin/zr-headless" --dir "$game" "$work/script" >"$work/out" 2>"$work/err" ||
    fail "$why: zr-headless failed: $(cat "$work/err")"
  cmp -s "$work/before" "$game/zr.cfg" || fail "$why: zr.cfg written over: $(head -c 200 "$game/zr.cfg")"
  [ "$(grep -c "not written over" "$work/err")" -eq 1 ] || fail "$why: stderr $(cat "$work/err")"
  grep -q "hold for this run only.*$says" "$work/err" || fail "$why: stderr $(cat "$work/err")"
  [ "$(ls -A "$game" | wc -l)" -eq 4 ] || fail "$why: stray files: $(ls -A "$game")"
done

echo "people panel: ${#cases[@]} key sequences, a bad line and two unreadable files as expected"
