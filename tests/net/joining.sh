#!/usr/bin/env bash
# Who may join: a wrong code, and cursors that are not in the battle or are another machine's,
# are refused with one line and status 5; the battle of those let in goes on.
set -euo pipefail
. "$(dirname "$0")/netlib.bash"

host h --frames 50 --peers 2 --code RIGHT1 --dump "$work/h.bin"
# refused WHY ARGS...: the join is refused with status 5 and one line saying WHY.
refused() {
    local why=$1 status=0
    shift
    "$sim" --join "127.0.0.1:$port" "$@" >"$work/r.out" 2>"$work/r.err" || status=$?
    if [ "$status" != 5 ] || [ "$(wc -l <"$work/r.err")" != 1 ] || ! grep -q "$why" "$work/r.err"; then
        echo "FAIL: $* ended with $status, saying: $(cat "$work/r.err")"
        failed=1
    fi
}
refused "wrong join code" --code WRONG1
refused "not free" --code RIGHT1 --cursors Z
"$sim" --join "127.0.0.1:$port" --code RIGHT1 --cursors B --dump "$work/j1.bin" >/dev/null &
first=$!
# Only once B is taken can asking for it again be refused.
until grep -q "machine 1 joined" "$work/h.err"; do
    kill -0 "$hostpid" 2>/dev/null || break
    sleep 0.05
done
refused "not free" --code RIGHT1 --cursors B,C
"$sim" --join "127.0.0.1:$port" --code RIGHT1 --cursors C --dump "$work/j2.bin" >/dev/null &
second=$!
wait $first $second
wait "$hostpid"
same "$work/h.bin" "$work/j1.bin"
same "$work/h.bin" "$work/j2.bin"
exit $failed
