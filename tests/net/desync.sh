#!/usr/bin/env bash
# A machine whose battle drifts stops the battle on every machine, which names the first frame
# whose state differed, and keeps its battlefield for diagnosis.
set -euo pipefail
. "$(dirname "$0")/netlib.bash"

host h --frames 300 --peers 1 --code DRIFT1 --dump "$work/h.bin"
status=0
"$sim" --join "127.0.0.1:$port" --code DRIFT1 --perturb 100 --dump "$work/j.bin" \
    >/dev/null 2>"$work/j.err" || status=$?
hoststatus=0
wait "$hostpid" || hoststatus=$?
for end in "host $hoststatus $work/h.err" "joiner $status $work/j.err"; do
    set -- $end
    if [ "$2" != 7 ] || ! grep -q "differ.* first after frame 100$" "$3"; then
        echo "FAIL: the $1 ended with $2, saying: $(cat "$3")"
        failed=1
    fi
done
[ -s "$work/h.bin" ] && [ -s "$work/j.bin" ] || { echo "FAIL: battlefields not kept"; failed=1; }
exit $failed
