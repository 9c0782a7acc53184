# The one helper of every window test: a private X server per test, so that tests can run in
# parallel; the program's window found by its process or its name, through the X errors of windows
# that come and go; waits on conditions, never on the clock alone.
set -euo pipefail

bin=${ZR_BIN_DIR:?ZR_BIN_DIR is not set}
# In the sanitizer build the leak check stays on; the desktop libraries that SDL loads keep blocks
# of their own to the end, and only those are let pass (tests/lsan.supp). A suppression names a
# library, and SDL unloads libraries it opened before the check: their blocks are then reported
# from frames no module owns, and blocks only their data still pointed to as leaked. So the
# programs under test keep those libraries loaded to the end (`env "${programenv[@]}"`), as a
# program that does not close them would.
[[ ${LSAN_OPTIONS:-} =~ (^|:)suppressions= ]] ||
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=${ZR_SOURCE_DIR:?}/tests/lsan.supp:print_suppressions=0"
programenv=()
# sanitized PROGRAM: the program is built with AddressSanitizer. (Not `ldd | grep -q`: grep
# leaves at the first match, and under pipefail the listing cut short by it reads as "no".)
sanitized() { [[ "$(ldd "$1" 2>/dev/null)" == *libasan* ]]; }
# keptlibraries: the libraries SDL opens and closes again (OpenGL for a window, EGL for drawing
# without one, the device manager's for the pads), as found on this system.
keptlibraries() {
    local name path kept=
    for name in libGL.so.1 libGLX.so.0 libGLX_mesa.so.0 libGLdispatch.so.0 libglapi.so.0 \
        libEGL.so.1 libEGL_mesa.so.0 libgbm.so.1 libudev.so.1; do
        path=$(ldconfig -p | awk -v n="$name" '$1 == n && /x86-64/ && !found {print $NF; found = 1}')
        [ -n "$path" ] && kept+="${kept:+:}$path"
    done
    for path in /usr/lib/*/dri/swrast_dri.so /usr/lib*/dri/swrast_dri.so; do
        [ -f "$path" ] && { kept+="${kept:+:}$path"; break; }
    done
    echo "$kept"
}
if sanitized "$bin/zr-showcase"; then
    programenv=(LD_PRELOAD="$(keptlibraries)"
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
fi
work=$(mktemp -d)
xpid=
apppid=
gamepid=

cleanup() {
    local pid
    # (Woken too, in case a test held it still: a stopped program would keep the signal waiting.)
    for pid in "$apppid" "$gamepid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && kill -CONT "$pid" 2>/dev/null || true
    done
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# fail MESSAGE...: ends the test, saying where (the script's lines that led here), what the
# program said and what the X server logged.
fail() {
    echo "FAIL: $*" >&2
    local i where=
    for ((i = 1; i < ${#BASH_SOURCE[@]}; i++)); do
        where+="${where:+, called }at $(basename "${BASH_SOURCE[i]}"):${BASH_LINENO[i - 1]}"
        [ "${FUNCNAME[i]}" = main ] || where+=" in ${FUNCNAME[i]}"
    done
    echo "$where" >&2
    [ -s "$work/err" ] && sed 's/^/program stderr: /' "$work/err" >&2
    if [ -n "$xpid" ]; then
        alive "$xpid" || echo "the X server $DISPLAY has ended" >&2
        [ -s "$work/xvfb.log" ] && sed 's/^/X server: /' "$work/xvfb.log" >&2
    fi
    exit 1
}

# How long a wait may take at most, in seconds, counted by the clock: generous, for loaded
# machines and the sanitizer build. A wait that is met returns at once, so a long limit costs
# nothing when all is well.
WAITLIMIT=${ZR_WAIT_LIMIT:-180}

# waituntil COMMAND...: runs the command until it succeeds; false after WAITLIMIT seconds, and
# then it says on standard error which condition it gave up on and after how long. The pause
# between tries grows from 50 ms to half a second: many of the conditions take pictures of the
# window, and tests that run side by side on a loaded machine should not starve the programs they
# wait for.
waituntil() {
    local start=$SECONDS deadline=$((SECONDS + WAITLIMIT)) pause=50
    while ! "$@"; do
        if ((SECONDS >= deadline)); then
            echo "gave up waiting for '$*' after $((SECONDS - start)) s" >&2
            return 1
        fi
        sleep "0.$(printf '%03d' "$pause")"
        ((pause = pause * 2 > 500 ? 500 : pause * 2)) || true
    done
}

alive() { kill -0 "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# startx [WxH]: Xvfb on a free display with a screen of that size (1280x1024 by default); exports
# DISPLAY. Without -noreset the server starts afresh whenever its last client leaves, and in doing
# so drops the clients that have connected but not yet been answered: a program started as the one
# before it ends is then refused the display ("no display"), now and then on a loaded machine.
# The number: the server takes the first display whose socket in the abstract namespace it can
# bind, which the kernel gives to one server only; clients try that socket first.
startx() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 2>"$work/xvfb.log" &
    xpid=$!
    exec 3>&-
    waituntil test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=:$(head -1 "$work/display")
}
startscreen() { startx "$@"; }

# viewablewindow PID: a window of the process, or of a process it started (a launcher's), that is
# mapped and named zr, or "zr - " and the game's status. The backend makes and drops helper
# windows before the real one, so a window listed a moment ago may be gone when it is looked at
# (BadWindow): every failure of the X tools here means "not yet", and the caller tries again.
# Never by the name alone: a test may show two games at once.
zrname() { [ "$1" = zr ] || [[ "$1" == "zr - "* ]]; }
family() {
    ps -e -o pid=,ppid= | awk -v root="$1" '
        { parent[$1] = $2 }
        END { for (p in parent) for (q = p; q != "" && q > 1; q = parent[q]) if (q == root) { print p; break } }'
}
viewablewindow() {
    local pid candidates= w name
    for pid in $(family "$1"); do
        candidates+=" $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" || true
    done
    # The newest first: window numbers of one client only grow, and a replaced window may linger.
    for w in $(printf '%s\n' $candidates | sort -rn); do
        name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
        zrname "$name" && echo "$w" && return 0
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
    if [ -z "$wid" ]; then
        local status=0
        wait "$pid" || status=$?
        fail "the program ended with status $status before its window came; its output:" \
            "$(cat "$work/out" 2>/dev/null)"
    fi
    focuswindow || fail "the window did not take the focus"
}
# focuswindow: gives $wid the keyboard focus, and waits until it holds.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]; }
takefocus() { xdotool windowfocus "$wid" 2>/dev/null || true; focused; }
focuswindow() { waituntil takefocus; }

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

# waitprogram [PID]: waits for the program ($apppid by default) to end; sets $status to its exit
# status.
waitprogram() {
    local pid=${1:-$apppid}
    waituntil ended "$pid" ||
        fail "the program did not end: $(ps -o pid=,stat=,etime=,args= -p "$pid")"
    status=0
    wait "$pid" || status=$?
    [ "$pid" = "$apppid" ] && apppid=
    [ "$pid" = "$gamepid" ] && gamepid=
    return 0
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
    local pid=${apppid:-$gamepid}
    if [ -n "$pid" ] && ! xdotool getwindowname "$wid" >/dev/null 2>&1; then
        findwindow "$pid"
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

# A game hosting a network session on a free port, played from the game folder $work/host/game
# with its recordings in $work/host/state: its process in apppid, the port and the join code it
# gives in port and code, its output in $work/out and $work/err.
starthost() {
    (cd "$work/host/game" && exec env "${programenv[@]}" XDG_STATE_HOME="$work/host/state" \
        "$bin/zr" --host 0 >"$work/out" 2>"$work/err") &
    apppid=$!
    waituntil hosting || fail "the host did not say its port and code"
    port=$(grep -Eo 'UDP port [0-9]+' "$work/err" | grep -Eo '[0-9]+')
    code=$(grep -Eo 'join code [A-Z0-9]+' "$work/err" | grep -Eo '[A-Z0-9]+$')
}
hosting() { grep -Eq 'UDP port [0-9]+, join code [A-Z0-9]+' "$work/err"; }
