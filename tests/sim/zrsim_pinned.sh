#!/usr/bin/env bash
# Battles run by zr-sim on shipped maps give exactly the checked-in bytes: the battlefield, the
# last page drawn and the men counts. Any change to the rules, the visiting orders, the arithmetic
# or the drawing shows here as a different hash.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sim="$ZR_BIN_DIR/zr-sim"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# run NAME EXPECTED-HASH MAP ARGS...: one hash over the dump, the page and the output line; the
# same battle without drawing (--no-draw) leaves the same dump and line.
run() {
    local name=$1 want=$2 map=$3
    shift 3
    "$sim" "$ZR_DATA_DIR/$map" "$@" --dump "$work/dump" --page "$work/page" >"$work/out"
    local got
    got=$(cat "$work/dump" "$work/page" "$work/out" | sha256sum | cut -c1-16)
    if [ "$got" != "$want" ]; then
        echo "FAIL: $name gave $got, expected $want ($(cat "$work/out"))"
        failed=1
    fi
    "$sim" "$ZR_DATA_DIR/$map" "$@" --no-draw --dump "$work/undrawn" >"$work/undrawn-out"
    if ! cmp -s "$work/dump" "$work/undrawn" || ! cmp -s "$work/out" "$work/undrawn-out"; then
        echo "FAIL: $name without drawing left another battle"
        failed=1
    fi
}

run "six colours, 160x100, steered" 816b8d8baf8ffd25 zrtab01.pcx \
    --cursor A,0,20,20 --cursor B,1,26,20 --cursor C,2,80,50 --cursor D,3,86,50 \
    --cursor E,4,140,80 --cursor F,5,134,82 --cursor G,0,60,60 \
    --keyset A,72,80,75,77 --keyset B,17,31,30,32 --keyset D,23,37,36,38 \
    --keys "$here/pinned_keys.txt" --frames 600
run "three colours, 80x50, still" 510f71a80ba463e0 zrtab02.pcx \
    --cursor A,0,10,10 --cursor B,3,13,12 --cursor C,5,40,25 --cursor D,0,44,27 --frames 400
run "two colours, 20x14, crowded" 0a08964e740ccc31 zrtab04.pcx \
    --cursor A,1,2,7 --cursor B,4,3,7 --percent 60 --frames 300
exit $failed
