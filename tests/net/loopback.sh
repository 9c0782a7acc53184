#!/usr/bin/env bash
# Battles of 2 and 6 machines on loopback: every machine's battlefield after the last frame is the
# same, and the same as one local run given every machine's key file; every machine's recording
# of the battle is the same file, and replayed it gives that battlefield.
set -euo pipefail
. "$(dirname "$0")/netlib.bash"

keyfile "$work/a.keys" 72 80
keyfile "$work/b.keys" 17 31
keyfile "$work/c.keys" 23 37
keyfile "$work/d.keys" 20 34
keyfile "$work/e.keys" 2 3
keyfile "$work/f.keys" 6 7

# session N DELAY: the host steers A and whatever no joiner names; joiner i steers the i-th
# letter after A.
session() {
    local n=$1 delay=$2 letters=(B C D E F) files=(b c d e f) pids=()
    host h$n --frames 400 --peers $((n - 1)) --code LOOP$n $delay --keys "$work/a.keys" \
        --dump "$work/h$n.bin" --record "$work/h$n.zrr"
    for ((i = 0; i < n - 1; i++)); do
        "$sim" --join "127.0.0.1:$port" --code LOOP$n --cursors ${letters[i]} \
            --keys "$work/${files[i]}.keys" --dump "$work/j$n.$i.bin" --record "$work/j$n.$i.zrr" \
            >"$work/j$n.$i.out" \
            2>"$work/j$n.$i.err" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || { echo "FAIL: a joiner of $n ended with $?"; failed=1; }; done
    wait "$hostpid" || { echo "FAIL: the host of $n ended with $?"; cat "$work/h$n.err"; failed=1; }
    local keys=(--keys "$work/a.keys")
    for ((i = 0; i < n - 1; i++)); do
        keys+=(--keys "$work/${files[i]}.keys")
        same "$work/h$n.bin" "$work/j$n.$i.bin"
        same "$work/h$n.out" "$work/j$n.$i.out"
        same "$work/h$n.zrr" "$work/j$n.$i.zrr"
    done
    "$sim" --replay "$work/h$n.zrr" --dump "$work/replayed$n.bin" >/dev/null
    same "$work/h$n.bin" "$work/replayed$n.bin"
    "$sim" "$map" "${cursors[@]}" "${keysets[@]}" --frames 400 "${keys[@]}" \
        --dump "$work/local$n.bin" >"$work/local$n.out"
    same "$work/h$n.bin" "$work/local$n.bin"
    same "$work/h$n.out" "$work/local$n.out"
    # The joiners' keys count: without them the battle is another.
    "$sim" "$map" "${cursors[@]}" "${keysets[@]}" --frames 400 --keys "$work/a.keys" \
        --dump "$work/alone$n.bin" >/dev/null
    if cmp -s "$work/h$n.bin" "$work/alone$n.bin"; then
        echo "FAIL: the joiners' keys changed nothing in the battle of $n"
        failed=1
    fi
}

session 2 ""
session 6 "--delay 5"
exit $failed
