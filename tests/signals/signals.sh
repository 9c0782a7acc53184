# Closing the window or SIGTERM, in the menu, in a key capture, in the battle set-up and in a
# battle: the game ends with status 0, the farewell line alone on stdout, and the settings file
# whole (under Xvfb, on the shipped data).
. "$ZR_SOURCE_DIR/tests/xvfb/helpers.bash"
cc -o "$work/wmclose" "$ZR_SOURCE_DIR/tests/xvfb/wmclose.c" -lX11 || fail "cannot build wmclose"
startx
farewell="X-GLOB vous signale que le fond de l'air est frais."
game=$work/game

startgame() {
    rm -rf "$game"
    mkdir "$game"
    cp "$ZR_DATA_DIR"/zrtab*.pcx "$ZR_DATA_DIR"/zrpic.pcx "$ZR_DATA_DIR"/zrset.dat "$game"/
    (cd "$game" && exec "$bin/zr") >"$work/out" 2>"$work/err" &
    apppid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^zr$' | head -1) ||
        fail "no window: $(cat "$work/err")"
    [ -n "$wid" ] || fail "no window"
    timeout 10 xdotool windowfocus --sync "$wid" || fail "window did not take the focus"
    sleep 0.5
}

waitgame() {
    status=0
    for _ in $(seq 200); do
        kill -0 "$apppid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$apppid" 2>/dev/null && fail "$1: zr did not end"
    wait "$apppid" || status=$?
    apppid=
}

# Keys that bring the game from the menu into each state; the set-up is brief, so the stop is
# sent right after the key that starts it.
declare -A reach=(
    [menu]=""
    [capture]="Tab Tab Tab space"
    [setup]="Return"
    [battle]="Return"
)
declare -A settle=([menu]=0.2 [capture]=0.5 [setup]=0 [battle]=1)

for state in menu capture setup battle; do
    for how in TERM close; do
        what="$how in the $state"
        startgame
        # shellcheck disable=SC2086
        [ -n "${reach[$state]}" ] && xdotool key --delay 80 ${reach[$state]}
        sleep "${settle[$state]}"
        if [ "$how" = close ]; then "$work/wmclose" "$wid"; else kill -TERM "$apppid"; fi
        waitgame "$what"
        [ "$status" = 0 ] || fail "$what: status $status: $(cat "$work/err")"
        [ "$(cat "$work/out"; echo .)" = "$farewell"$'\n.' ] ||
            fail "$what: stdout is '$(cat "$work/out")'"
        cmp -s "$game/zrset.dat" "$ZR_DATA_DIR/zrset.dat" ||
            fail "$what: settings changed ($(stat -c %s "$game/zrset.dat") bytes)"
        [ "$(ls -A "$game" | wc -l)" = "$(ls -A "$ZR_DATA_DIR" | grep -c -E '^(zrtab.*\.pcx|zrpic\.pcx|zrset\.dat)$')" ] ||
            fail "$what: stray files left: $(ls -A "$game")"
        echo "ok: $what"
    done
done
