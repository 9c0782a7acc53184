# Closing the window or SIGTERM, in the menu, in a key capture, in the battle set-up and in a
# battle: the game ends with status 0, the farewell line alone on stdout, and the settings file
# whole (under Xvfb, on the shipped data).
. "$ZR_SOURCE_DIR/tests/xvfb/helpers.bash"
cc -o "$work/wmclose" "$ZR_SOURCE_DIR/tests/xvfb/wmclose.c" -lX11 || fail "cannot build wmclose"
startx
farewell="X-GLOB vous signale que le fond de l'air est frais."
game=$work/game

# A map of 3x3 cells walled apart: no colour can put its share near its cursor, so the set-up
# runs through thousands of fill passes, long enough to be caught in it.
{
    printf 'legend\n# wall 0 90 90 100\n. ground 0 40 96 40\ngrid\n'
    for ((y = 0; y < 50; y++)); do
        row=
        for ((x = 0; x < 80; x++)); do
            if ((y % 4 == 0 || x % 4 == 0 || y == 49 || x == 79)); then row+='#'; else row+='.'; fi
        done
        echo "$row"
    done
} >"$work/cells.txt"
"$bin/zr-mapmake" "$work/cells.txt" "$work/cells.pcx" || fail "cannot make the map of cells"

# startgame STATE: the shipped folder; for the set-up, the map of cells as its only map.
startgame() {
    rm -rf "$game"
    mkdir "$game"
    cp "$ZR_DATA_DIR"/zrpic.pcx "$ZR_DATA_DIR"/zrset.dat "$game"/
    if [ "$1" = setup ]; then cp "$work/cells.pcx" "$game/zrtab1.pcx"; else cp "$ZR_DATA_DIR"/zrtab*.pcx "$game"/; fi
    (cd "$game" && exec "$bin/zr") >"$work/out" 2>"$work/err" &
    apppid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^zr$' | head -1) ||
        fail "no window: $(cat "$work/err")"
    [ -n "$wid" ] || fail "no window"
    timeout 10 xdotool windowfocus --sync "$wid" || fail "window did not take the focus"
    sleep 0.5
}


# Keys that bring the game from the menu into each state, and the time they take.
declare -A reach=(
    [menu]=""
    [capture]="Tab Tab Tab space"
    [setup]="Return"
    [battle]="Return"
)
declare -A settle=([menu]=0.2 [capture]=0.5 [setup]=0.3 [battle]=1)

shot() { import -window "$wid" "$1" 2>/dev/null || fail "cannot take a picture of the window"; }

for state in menu capture setup battle; do
    for how in TERM close; do
        what="$how in the $state"
        startgame "$state"
        settings=$(stat -c %i "$game/zrset.dat")
        if [ "$state" = capture ]; then
            # The capture lights the first box of the key cross: the window must change.
            xdotool key --delay 80 Tab Tab Tab
            sleep 0.3
            shot "$work/before.png"
            xdotool key space
        else
            # shellcheck disable=SC2086
            [ -n "${reach[$state]}" ] && xdotool key --delay 80 ${reach[$state]}
        fi
        sleep "${settle[$state]}"
        if [ "$state" = capture ]; then
            shot "$work/after.png"
            ! cmp -s "$work/before.png" "$work/after.png" || fail "$what: no key capture began"
        fi
        if [ "$how" = close ]; then "$work/wmclose" "$wid"; else kill -TERM "$apppid"; fi
        waitshowcase
        [ "$status" = 0 ] || fail "$what: status $status: $(cat "$work/err")"
        [ "$(cat "$work/out"; echo .)" = "$farewell"$'\n.' ] ||
            fail "$what: stdout is '$(cat "$work/out")'"
        # Leaving the menu for a battle rewrites the settings (a new file renamed over the old).
        case $state in
            setup | battle) [ "$(stat -c %i "$game/zrset.dat")" != "$settings" ] ||
                fail "$what: the menu was never left" ;;
        esac
        cmp -s "$game/zrset.dat" "$ZR_DATA_DIR/zrset.dat" ||
            fail "$what: settings changed ($(stat -c %s "$game/zrset.dat") bytes)"
        ls -A "$game" | grep -q -v -E '^(zrtab.*\.pcx|zrpic\.pcx|zrset\.dat)$' &&
            fail "$what: stray files left: $(ls -A "$game")"
        echo "ok: $what"
    done
done
