#!/usr/bin/env bash
# Two machines through a relay that delays every datagram 80 +- 20 ms each way and loses 2 % of
# them: the input delay follows the round trip, and both end with the local run's battlefield.
set -euo pipefail
. "$(dirname "$0")/netlib.bash"

keyfile "$work/a.keys" 72 80
keyfile "$work/b.keys" 17 31
host h --frames 400 --realtime --peers 1 --code SLOW01 --keys "$work/a.keys" --dump "$work/h.bin"
mkfifo "$work/relay"
exec {relayfd}<>"$work/relay"
"$ZR_BIN_DIR/zr-netrelay" --to "127.0.0.1:$port" --delay 80 --jitter 20 --loss 2 --seed 7 \
    --ready "$work/relay" &
read -r -t 30 -u "$relayfd" relayport
"$sim" --join "127.0.0.1:$relayport" --code SLOW01 --cursors B --keys "$work/b.keys" --realtime \
    --dump "$work/j.bin" >/dev/null 2>"$work/j.err" || { echo "FAIL: joiner $?"; cat "$work/j.err"; failed=1; }
wait "$hostpid" || { echo "FAIL: host $?"; cat "$work/h.err"; failed=1; }
# Delay 80 +- 20 ms each way: a round trip of at least 120 ms, 10..12 frames of input delay. The
# measured trip has no upper bound here: on a busy machine the programs' own waits add to it.
grep -Eq "round trip (1[2-9][0-9]|[2-9][0-9][0-9]|[0-9]{4,}) ms, input delay 1[0-2] frames" "$work/h.err" ||
    { echo "FAIL: $(cat "$work/h.err")"; failed=1; }
"$sim" "$map" "${cursors[@]}" "${keysets[@]}" --frames 400 --keys "$work/a.keys" \
    --keys "$work/b.keys" --dump "$work/local.bin" >/dev/null
same "$work/h.bin" "$work/j.bin"
same "$work/h.bin" "$work/local.bin"
exit $failed
