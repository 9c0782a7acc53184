# The real game in a window under Xvfb: set-up screen, a battle steered from the keyboard, back
# to the menu with Enter, out with Escape; status 0, the farewell line, the settings written.
. "$ZR_SOURCE_DIR/tests/xvfb/helpers.bash"

data=${ZR_DATA_DIR:?ZR_DATA_DIR is not set}
startx

game=$work/game
mkdir "$game"
cp "$data"/zrtab*.pcx "$data/zrpic.pcx" "$data/zrset.dat" "$game/"
cp "$game/zrset.dat" "$work/settings.before"
inode_before=$(stat -c %i "$game/zrset.dat")

(cd "$game" && exec "$bin/zr" >"$work/out" 2>"$work/err") &
apppid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^zr$' | head -1) || fail "no window"
[ -n "$wid" ] || fail "no window"
timeout 10 xdotool windowfocus --sync "$wid" || fail "the window did not take the focus"

# Colours of the play palette as the window shows them: the frame lines of the set-up screen
# (index 2: 32, 16, 16) and full-health men of colour 0 (red) and colour 1 (green).
frame='#824141'
screenshot() {
    import -window "$wid" "$work/$1.png" 2>/dev/null || fail "no screenshot $1"
    convert "$work/$1.png" -format %c histogram:info:- >"$work/$1.colours"
}
has() { grep -qi -- "$2" "$work/$1.colours"; }
# Screenshots until the set-up screen is there (or, with "!", gone): start-up and the way into
# a battle take their time, the more so under the sanitizers.
waitfor() {
    for _ in $(seq 100); do
        screenshot "$1"
        if [ "$2" = "!" ]; then has "$1" "$frame" || return 0; else has "$1" "$frame" && return 0; fi
        sleep 0.2
    done
    return 1
}

waitfor setup = || fail "no set-up screen in the window"

xdotool key Return
waitfor battle1 ! || fail "no battle after Enter"
sleep 1
screenshot battle1
xdotool keydown Up keydown w
sleep 0.7
xdotool keyup Up keyup w
sleep 0.5
screenshot battle2
for shot in battle1 battle2; do
    grep -Eqi '#([0-9a-f]{2})0000 ' "$work/$shot.colours" || fail "$shot: no men of colour 0"
    grep -Eqi '#00([0-9a-f]{2})00 ' "$work/$shot.colours" || fail "$shot: no men of colour 1"
done
cmp -s "$work/battle1.png" "$work/battle2.png" && fail "the battle did not move"

# In a battle the game looks at keys held down, as a player's finger holds them.
xdotool keydown Return
sleep 0.3
xdotool keyup Return
waitfor menu = || fail "Enter did not bring the set-up screen back"

xdotool key Escape
for _ in $(seq 100); do
    kill -0 "$apppid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$apppid" 2>/dev/null && fail "zr did not end after Escape"
status=0
wait "$apppid" || status=$?
apppid=
[ "$status" = 0 ] || fail "zr ended with status $status"
[ "$(cat "$work/out")" = "X-GLOB vous signale que le fond de l'air est frais." ] ||
    fail "standard output: $(cat "$work/out")"
[ "$(tail -c 1 "$work/out" | od -An -c | tr -d ' ')" = '\n' ] || fail "no line end after the farewell"
cmp -s "$game/zrset.dat" "$work/settings.before" || fail "the settings changed"
[ "$(stat -c %i "$game/zrset.dat")" != "$inode_before" ] || fail "the settings were not written"
echo "ok"
