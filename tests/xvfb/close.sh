# Closing the window, or a stop signal, ends the program cleanly with status 0 from wherever it
# waits: here in scan mode and in the console read.
. "$(dirname "$0")/helpers.bash"
cc -o "$work/wmclose" "$(dirname "$0")/wmclose.c" -lX11 || fail "cannot build wmclose"
startx

for mode in scan console; do
    args=(--exit-after 60)
    [ "$mode" = console ] && args+=(--console)

    startshowcase "${args[@]}"
    "$work/wmclose" "$wid"
    waitshowcase
    [ "$status" = 0 ] || fail "$mode: window close gave status $status"
    grep -qx closed "$work/out" || fail "$mode: the quit handler did not run after a window close"

    for sig in TERM INT; do
        startshowcase "${args[@]}"
        kill -"$sig" "$apppid"
        waitshowcase
        [ "$status" = 0 ] || fail "$mode: SIG$sig gave status $status"
        grep -qx closed "$work/out" || fail "$mode: the quit handler did not run after SIG$sig"
    done
done
