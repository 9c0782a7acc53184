# F11 given to a cursor: taken as its key while the definition waits, and in a battle it steers
# without switching full screen; on the set-up screen it switches full screen as ever.
. "$ZR_SOURCE_DIR/tests/xvfbgame/window.bash"
startscreen 1920x1080

makegame "window.scale = 2"
startgame
size() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }
sized() { [ "$(size)" = "$1" ]; }
waittitle '^zr - Cursors: '
[ "$(size)" = 640x480 ] || fail "window $(size), wanted 640x480"

for _ in 1 2 3; do xdotool key Tab; done
waittitle '^zr - Keys: arrows'
xdotool key a space
# Cursor A's five keys: F11 for up, then the arrows and x.
waittitle "press cursor A's up key"
xdotool key F11
waittitle "press cursor A's right key"
xdotool key Right
waittitle "press cursor A's down key"
xdotool key Down
waittitle "press cursor A's left key"
xdotool key Left
waittitle "press cursor A's centre key"
xdotool key x
waittitle '^zr - Keys: arrows'
sized 640x480 || fail "F11 given as a key switched the window to $(size)"

xdotool key Return
waittitle '^zr - red [0-9]+, green [0-9]+ - '
xdotool key F11
# Back to the set-up screen after F11 has been handled (the keys come in order).
xdotool key Return
waittitle '^zr - Keys: '
sized 640x480 || fail "F11 steering in the battle switched the window to $(size)"

xdotool key F11
waituntil sized 1920x1080 || fail "F11 on the set-up screen left the window at $(size)"
xdotool key Escape
waitgame
[ "$status" = 0 ] || fail "status $status"
echo ok
