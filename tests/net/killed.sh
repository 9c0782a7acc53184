#!/usr/bin/env bash
# A joined machine killed in the middle of a battle: after 5 s without a packet the host drops it,
# gives its colour to the computer (every machine is told from which frame), and the machines left
# finish with the same battlefield and the same recording, which replays to that battlefield.
set -euo pipefail
. "$(dirname "$0")/netlib.bash"

keyfile "$work/a.keys" 72 80
keyfile "$work/b.keys" 17 31
host h --frames 500 --realtime --peers 2 --code KILL01 --dropped-to-computer \
    --keys "$work/a.keys" --dump "$work/h.bin" --record "$work/h.zrr"
"$sim" --join "127.0.0.1:$port" --code KILL01 --cursors B --keys "$work/b.keys" --realtime \
    --dump "$work/j.bin" --record "$work/j.zrr" >/dev/null 2>"$work/j.err" &
kept=$!
# Colour 2 has only cursor C: the computer takes it over. (Which seat each joiner takes depends
# on who comes first.)
"$sim" --join "127.0.0.1:$port" --code KILL01 --cursors C --realtime >/dev/null 2>&1 &
victim=$!
# Once the battle runs (the host has told the input delay), the victim goes without a word.
until grep -q "input delay" "$work/h.err"; do
    kill -0 "$hostpid" 2>/dev/null || break
    sleep 0.05
done
kill -9 "$victim"
wait "$kept" || { echo "FAIL: the other joiner ended with $?"; cat "$work/j.err"; failed=1; }
wait "$hostpid" || { echo "FAIL: the host ended with $?"; cat "$work/h.err"; failed=1; }
grep -q "machine [12] (cursors C) dropped at frame .*no packet for 5 s" "$work/h.err" ||
    { echo "FAIL: the host did not tell of the drop: $(cat "$work/h.err")"; failed=1; }
grep -q "machine [12] (cursors C) dropped at frame .*no packet for 5 s" "$work/j.err" ||
    { echo "FAIL: the joiner was not told of the drop: $(cat "$work/j.err")"; failed=1; }
for err in h.err j.err; do
    grep -q "the computer (normal) steers blue from frame [0-9]" "$work/$err" ||
        { echo "FAIL: $err does not tell of the computer: $(cat "$work/$err")"; failed=1; }
done
same "$work/h.bin" "$work/j.bin"
same "$work/h.zrr" "$work/j.zrr"
"$sim" --replay "$work/h.zrr" --dump "$work/replayed.bin" >/dev/null
same "$work/h.bin" "$work/replayed.bin"
exit $failed
