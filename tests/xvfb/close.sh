# Closing the window, or a stop signal, ends the program cleanly with status 0 from wherever it
# waits: here in scan mode and in the console read.
. "$(dirname "$0")/helpers.bash"
cc -o "$work/wmclose" "$(dirname "$0")/wmclose.c" -lX11 || fail "cannot build wmclose"

# Without a display the adapter test fails: the program says so and ends with status 0.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$bin/zr-showcase" 2>/dev/null) ||
    fail "without a display: status $?"
[ "$out" = "no display" ] || fail "without a display: $out"

startx

for mode in scan console; do
    args=(--exit-after 600)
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
