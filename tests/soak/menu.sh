#!/usr/bin/env bash
# 20,000 random key strokes through the whole game in the shipped folder: panels, key captures,
# map steps, battles started and left. The sessions follow one another in one folder; zr-soak
# checks the settings file after every exit of the menu and at the end of every session.
set -euo pipefail
dir=$(mktemp -d)
script=$(mktemp)
trap 'rm -rf "$dir" "$script"' EXIT
cp "$ZR_DATA_DIR"/zrtab*.pcx "$ZR_DATA_DIR"/zrpic.pcx "$ZR_DATA_DIR"/zrset.dat "$dir"/

RANDOM=20261217
letters=(a b c d e f g h i j k l m n o p q r s t u v w x y z A B C D E F G H I J K L M N O P Q R S T U V W X Y Z)
named=(Up Down Left Right Up Down Left Right Up Down Left Right Space Space Tab Tab Tab Enter Enter LShift RShift 1 5 F1)
total=20000
keys=0
sessions=0
looks=0
while [ "$keys" -lt "$total" ]; do
  length=$((100 + RANDOM % 300))
  [ $((keys + length)) -gt "$total" ] && length=$((total - keys))
  : >"$script"
  for ((k = 0; k < length; k++)); do
    r=$((RANDOM % 100))
    if [ "$r" -lt 2 ]; then echo "key Escape"
    elif [ "$r" -lt 6 ]; then echo "frames $((1 + RANDOM % 40))"
    elif [ "$r" -lt 35 ]; then echo "key ${letters[RANDOM % ${#letters[@]}]}"
    elif [ "$r" -lt 40 ]; then echo "key scan:$((1 + RANDOM % 127))"
    else echo "key ${named[RANDOM % ${#named[@]}]}"
    fi >>"$script"
  done
  if ! out=$("$ZR_BIN_DIR/zr-soak" --menu "$dir" "$script"); then
    echo "session $sessions failed; its script:" >&2
    cat "$script" >&2
    exit 1
  fi
  looks=$((looks + $(echo "$out" | sed -n 's/.* at \([0-9]*\) starts of scan mode.*/\1/p')))
  keys=$((keys + length))
  sessions=$((sessions + 1))
done
echo "menu soak: $keys key strokes in $sessions sessions; settings valid at every end and at" \
  "$looks starts of scan mode (battles and key captures)"
