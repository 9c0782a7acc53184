# Closing the window or SIGTERM, in the menu, in a key capture, in the battle set-up and in a
# battle: the game ends with status 0, the farewell line alone on stdout, and the settings file
# whole (under Xvfb, on the shipped data).
. "$ZR_SOURCE_DIR/tests/xvfbgame/window.bash"
cc -o "$work/wmclose" "$ZR_SOURCE_DIR/tests/xvfb/wmclose.c" -lX11 || fail "cannot build wmclose"
startscreen 1280x1024
farewell="X-GLOB vous signale que le fond de l'air est frais."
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

# startin STATE: the shipped folder; for the set-up, the map of cells as its only map. Returns
# once the menu reads the keys.
startin() {
    makegame
    if [ "$1" = setup ]; then
        rm "$game"/zrtab*.pcx
        cp "$work/cells.pcx" "$game/zrtab1.pcx"
    fi
    startgame
    waitmenu
}

# The frame lines of the set-up screen (palette index 2) as the window shows them.
frame='#824141'
# The outline of the key panel, lit once the panel holds the keyboard: page (50, 199), three
# times wider and 3.6 times higher in the 960x720 window.
keypanelx=151 keypanely=718
settingswritten() { [ "$(stat -c %i "$game/zrset.dat")" != "$settings" ]; }
# The battle is on: the set-up screen is gone and men of colour 0 (red) are shown.
inbattle() { lacks "$work/now.png" "$frame" && grep -Eqi '#([0-9a-f]{2})0000 ' "$work/now.png.colours"; }

for state in menu capture setup battle; do
    for how in TERM close; do
        what="$how in the $state"
        startin "$state"
        settings=$(stat -c %i "$game/zrset.dat")
        case $state in
            capture)
                # The key panel takes the keyboard, its outline lit as the first panel's was.
                xdotool key --delay 80 Tab Tab Tab
                waitpixel "$work/before.png" "$keypanelx" "$keypanely" "$MENULIT"
                # The capture lights the first box of the key cross: the window must change.
                xdotool key space
                waituntil differs "$work/after.png" "$work/before.png" ||
                    fail "$what: no key capture began"
                ;;
            setup)
                xdotool key Return
                waituntil settingswritten || fail "$what: the menu was never left"
                ;;
            battle)
                xdotool key Return
                waituntil inbattle || fail "$what: no battle"
                ;;
        esac
        if [ "$how" = close ]; then "$work/wmclose" "$wid"; else kill -TERM "$gamepid"; fi
        waitgame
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
