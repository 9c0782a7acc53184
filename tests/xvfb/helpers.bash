# Shared by the window tests: a private X server per test, so that tests can run in parallel; the
# program's window found by its process; waits on conditions, never on the clock alone.
set -euo pipefail

bin=${ZR_BIN_DIR:?ZR_BIN_DIR is not set}
# In the sanitizer build the leak check stays on; the desktop libraries that SDL loads (the
# session bus, the OpenGL driver) keep blocks of their own to the end, and only those are let pass
# (tests/lsan.supp). A suppression names a library, so the driver, which SDL loads and drops
# again before the check, is kept loaded for the programs under test: `env "${programenv[@]}"`.
case ${LSAN_OPTIONS:-} in
    *suppressions=*) ;;
    *) export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=${ZR_SOURCE_DIR:?}/tests/lsan.supp:print_suppressions=0" ;;
esac
programenv=()
if ldd "$bin/zr-showcase" 2>/dev/null | grep -q libasan; then
    for driver in /usr/lib/*/dri/swrast_dri.so /usr/lib*/dri/swrast_dri.so; do
        [ -f "$driver" ] || continue
        # Even so, two blocks of the driver are now and then reported from frames no module
        # owns any more, which no suppression can name: the window programs are not leak
        # checked until that is mended; every other test of the sanitizer build is.
        programenv=(LD_PRELOAD="$driver"
            ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0")
        break
    done
fi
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

# How long a wait may take at most, in seconds: generous, for loaded machines and the sanitizer
# build. A wait that is met returns at once, so a long limit costs nothing when all is well.
WAITLIMIT=${ZR_WAIT_LIMIT:-180}

# waituntil COMMAND...: runs the command until it succeeds; false after WAITLIMIT seconds.
waituntil() {
    local deadline=$((SECONDS + WAITLIMIT))
    while ! "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

alive() { kill -0 "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# Starts Xvfb on a free display with a screen of 1280x1024 and exports DISPLAY. Without
# -noreset the server resets whenever its last client leaves (an xdotool call, the program's own
# first look at the display), and a program connecting meanwhile finds no display.
startx() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
    xpid=$!
    exec 3>&-
    waituntil test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=:$(head -1 "$work/display")
}

# A window of the process that is mapped and named zr, or "zr - " and the game's status. The
# backend makes and drops helper windows before the real one, so a window listed a moment ago may
# be gone when it is looked at (BadWindow): every failure of the X tools here means "not yet", and
# the caller tries again.
viewablewindow() {
    local pid=$1 candidates w
    candidates=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null) || candidates=
    # A backend that does not name its process on its windows is found by the name alone.
    [ -n "$candidates" ] ||
        candidates=$(xdotool search --onlyvisible --name '^zr( - |$)' 2>/dev/null) || candidates=
    local name
    # The newest first: window numbers of one client only grow, and a replaced window may linger.
    for w in $(printf '%s\n' $candidates | sort -rn); do
        name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
        [ "$name" = zr ] || [[ "$name" == "zr - "* ]] || continue
        echo "$w"
        return 0
    done
    return 1
}

# findwindow PID: waits for the program's window, gives it the focus and sets $wid. The backend
# may replace its first window by another as it sets up its drawing: once the program shows that
# it is ready, the window is found again (and the pictures taken meanwhile find it themselves).
findwindow() {
    local pid=$1
    wid=
    setwid() { alive "$pid" || return 0; wid=$(viewablewindow "$pid"); }
    waituntil setwid || fail "no window: $(cat "$work/err" 2>/dev/null)"
    [ -n "$wid" ] || fail "the program ended before its window came: $(cat "$work/err" 2>/dev/null)"
    focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]; }
    takefocus() { xdotool windowfocus "$wid" 2>/dev/null || true; focused; }
    waituntil takefocus || fail "the window did not take the focus"
}

# waitline FILE LINE [COUNT]: waits until FILE holds the line COUNT times (1 by default).
haslines() { [ "$(grep -cxF -- "$2" "$1" 2>/dev/null)" -ge "${3:-1}" ]; }
waitline() {
    waituntil haslines "$@" || fail "no line '$2' in $(basename "$1"): $(cat "$1")"
}

# Starts zr-showcase with the given arguments (its --exit-after is a safety net only, longer than
# any wait: the tests end it themselves), its output in $work/out, and waits for its window
# and for its keyboard; sets $apppid and $wid.
startshowcase() {
    env "${programenv[@]}" "$bin/zr-showcase" "$@" >"$work/out" 2>"$work/err" &
    apppid=$!
    findwindow "$apppid"
    waitline "$work/err" ready
    findwindow "$apppid"
}

# waitprogram: waits for the program to end; sets $status to its exit status.
waitprogram() {
    waituntil ended "$apppid" || fail "the program did not end"
    status=0
    wait "$apppid" || status=$?
    apppid=
}
waitshowcase() { waitprogram; }

# The window's picture in FILE, and its colours in FILE.colours ("#RRGGBB" words), retried
# through X errors while the window changes.
takeshot() {
    if import -window "$wid" "$1" 2>/dev/null; then
        convert "$1" -format %c histogram:info:- >"$1.colours" 2>/dev/null
        return
    fi
    # A window replaced since it was found: the new one for the next try.
    if [ -n "$apppid" ] && ! xdotool getwindowname "$wid" >/dev/null 2>&1; then
        findwindow "$apppid"
    fi
    return 1
}
shot() { waituntil takeshot "$1" || fail "cannot take a picture of the window"; }
# shows FILE PATTERN: a fresh picture of the window has a colour matching the pattern.
shows() { takeshot "$1" && grep -Eqi -- "$2" "$1.colours"; }
lacks() { takeshot "$1" && ! grep -Eqi -- "$2" "$1.colours"; }
# samepicture FILE OTHER: the same pixels (the files differ anyway: they hold their time).
pixels() { convert "$1" -depth 8 rgb:- | md5sum; }
samepicture() { [ "$(pixels "$1")" = "$(pixels "$2")" ]; }
# differs FILE OTHER: a fresh picture of the window differs from an earlier one.
differs() { takeshot "$1" && ! samepicture "$1" "$2"; }

# The colour of one pixel of a picture, as RRGGBB.
pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[hex:u]' info:
}

# waitpixel FILE X Y RRGGBB: waits until a fresh picture of the window, kept in FILE, has that
# colour at (X, Y).
pixelis() { takeshot "$1" && [ "$(pixel "$1" "$2" "$3")" = "$4" ]; }
waitpixel() {
    waituntil pixelis "$@" || fail "pixel ($2,$3) of $(basename "$1") is $(pixel "$1" "$2" "$3"), not $4"
}

# still FILE.png: the picture of the window has not changed for a second or more, over successive
# pictures.
# While a battle runs its picture changes at every frame: a still one is a battle that stopped.
still() {
    local since=$SECONDS next=${1%.png}-next.png
    takeshot "$1" || return 1
    while ((SECONDS - since < 2)); do
        takeshot "$next" || return 1
        samepicture "$1" "$next" || return 1
    done
}
