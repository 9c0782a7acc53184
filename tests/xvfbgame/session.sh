# The real game in a window under Xvfb: set-up screen, a battle steered from the keyboard, back
# to the menu with Enter, out with Escape; status 0, the farewell line, the settings written.
. "$ZR_SOURCE_DIR/tests/xvfbgame/window.bash"

cc -o "$work/norepeat" "$ZR_SOURCE_DIR/tests/xvfb/norepeat.c" -lX11 || fail "cannot build norepeat"
startscreen 1280x1024
# Keys are held down until the game has seen them, however long that takes.
"$work/norepeat" || fail "cannot turn the key repeat off"

makegame
cp "$game/zrset.dat" "$work/settings.before"
inode_before=$(stat -c %i "$game/zrset.dat")

startgame

# Colours of the play palette as the window shows them: the frame lines of the set-up screen
# (index 2: 32, 16, 16) and full-health men of colour 0 (red) and colour 1 (green).
frame='#824141'
red='#([0-9a-f]{2})0000 '
green='#00([0-9a-f]{2})00 '
# The battle is on: the set-up screen gone, men of both colours shown.
inbattle() { lacks "$1" "$frame" && grep -Eqi "$red" "$1.colours" && grep -Eqi "$green" "$1.colours"; }

# The set-up screen is up and its menu reads the keys.
waitmenu

xdotool key Return
waituntil inbattle "$work/battle1.png" || fail "no battle after Enter"
# Steered up until the battle has moved: the keys are looked at while held down, as a player's
# finger holds them.
xdotool keydown Up keydown w
moved() { inbattle "$work/battle2.png" && ! samepicture "$work/battle1.png" "$work/battle2.png"; }
waituntil moved || fail "the battle did not move"
xdotool keyup Up keyup w

# Enter is looked at while held down; the battle then stops and waits for its release.
xdotool keydown Return
waituntil still "$work/stopped.png" || fail "the battle did not stop on Enter"
xdotool keyup Return
waituntil shows "$work/menu.png" "$frame" || fail "Enter did not bring the set-up screen back"

xdotool key Escape
waitgame
[ "$status" = 0 ] || fail "zr ended with status $status"
[ "$(cat "$work/out")" = "X-GLOB vous signale que le fond de l'air est frais." ] ||
    fail "standard output: $(cat "$work/out")"
[ "$(tail -c 1 "$work/out" | od -An -c | tr -d ' ')" = '\n' ] || fail "no line end after the farewell"
cmp -s "$game/zrset.dat" "$work/settings.before" || fail "the settings changed"
[ "$(stat -c %i "$game/zrset.dat")" != "$inode_before" ] || fail "the settings were not written"
echo "ok"
