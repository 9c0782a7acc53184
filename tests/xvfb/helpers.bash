# Shared by the window tests: a private X server per test, so that tests can run in parallel,
# and zr-showcase started in it.
set -euo pipefail

bin=${ZR_BIN_DIR:?ZR_BIN_DIR is not set}
# In the sanitizer build, the X, input method and session bus libraries that SDL loads keep
# small blocks to the end and are unloaded before the leak check could name them; the backend's
# own code is leak-checked by its unit tests. Memory errors still end the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
xpid=
apppid=

cleanup() {
    [ -n "$apppid" ] && kill "$apppid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/err" ] && sed 's/^/program stderr: /' "$work/err" >&2
    exit 1
}

# Starts Xvfb on a free display with a screen of 1280x1024 and exports DISPLAY.
startx() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log" &
    xpid=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=:$(head -1 "$work/display")
}

# Starts zr-showcase with the given arguments, its output in $work/out, and waits for its window;
# sets $apppid and $wid.
startshowcase() {
    "$bin/zr-showcase" "$@" >"$work/out" 2>"$work/err" &
    apppid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^zr$' | head -1) ||
        fail "no window: $(cat "$work/err")"
    [ -n "$wid" ] || fail "no window"
    timeout 10 xdotool windowfocus --sync "$wid" || fail "window did not take the focus"
    for _ in $(seq 100); do
        grep -qx ready "$work/err" && return
        sleep 0.1
    done
    fail "zr-showcase did not get ready: $(cat "$work/err")"
}

# Waits for zr-showcase to end; sets $status to its exit status.
waitshowcase() {
    status=0
    for _ in $(seq 200); do
        kill -0 "$apppid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$apppid" 2>/dev/null && fail "zr-showcase did not end"
    wait "$apppid" || status=$?
    apppid=
}

# The colour of one pixel of a picture, as RRGGBB.
pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[hex:u]' info:
}
