# The window around the picture, on a 16:9 screen without a window manager: the title and the
# side panel for a table of screens, every tap of Enter seen in a battle, PrintScreen pictures,
# the window options of zr.cfg, and F11 laid out for the window's real size.
. "$ZR_SOURCE_DIR/tests/xvfbgame/window.bash"
startscreen 1920x1080

# The mean brightness of a part of the screen: 0 only where it is all black.
brightness() { convert "$work/screen.png" -crop "$1" +repage -colorspace gray -format '%[fx:mean]' info:; }
dark() { [ "$(brightness "$1")" = 0 ]; }

makegame "window.fullscreen = yes"
startgame
waittitle '^zr - Cursors: arrows move, A-Z place, Space clears, Tab next panel, Enter play, Escape quit$'
# Full screen by itself: the picture 1440x1080 in the middle, the bars 240 wide beside it.
[ "$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')" = 1920x1080 ] ||
  fail "not full screen: $(xdotool getwindowgeometry "$wid")"
shootscreen
dark 240x1080+0+0 && fail "nothing in the left bar"
dark 240x1080+1680+0 && fail "nothing in the right bar"
# Cursor A's swatch in red, then its keys; the right bar's first line is the panel's name.
[ "$(screenpixel 12 52)" = ff4040 ] || fail "cursor A's swatch is $(screenpixel 12 52)"
# The picture reaches the top of the screen (its coloured band), scaled by 4.5.
dark 1280x60+320+0 && fail "the picture does not fill the screen's height"

# The panels, in Tab's order.
for panel in People Map Keys Cursors People; do
  xdotool key Tab
  waittitle "^zr - $panel: "
done

# Every tap reaches the battle: ten battles, each entered and left with one quick Enter.
for round in $(seq 10); do
  xdotool key Return
  waittitle '^zr - red [0-9]+, green [0-9]+ - Enter set-up, Escape quit$'
  if [ "$round" = 1 ]; then
    shootscreen
    # The men's bars: red's meter under its count.
    [ "$(screenpixel 10 72)" = ff4040 ] || fail "red's meter is $(screenpixel 10 72)"
    xdotool key Print
    waituntil test -s "$game/shots/shot-0001.png" || fail "no picture of the battle"
    [ "$(identify -format '%m %wx%h' "$game/shots/shot-0001.png")" = "PNG 320x200" ] ||
      fail "the picture: $(identify "$game/shots/shot-0001.png")"
  fi
  xdotool key Return
  waittitle '^zr - People: ' || fail "round $round: the battle was not left"
done

# Every cursor in one team row: Enter and Escape do nothing, and the title says why.
for _ in 1 2 3; do xdotool key Tab; done
waittitle '^zr - Cursors: '
xdotool key space
waittitle 'Enter and Escape need cursors in two team rows$'
xdotool key Return Escape
xdotool key Print
waituntil test -s "$game/shots/shot-0002.png" || fail "no picture of the set-up screen"
titlematches 'need cursors in two team rows$' || fail "the game moved on: $(title)"
kill -0 "$gamepid" || fail "Escape left the game with one team row"
xdotool type a
waittitle 'Enter play, Escape quit$'

# Taps in a key wait: five quick taps define cursor A's five keys, each once and in order, even
# when they reach the game together.
for _ in 1 2 3; do xdotool key Tab; done
waittitle '^zr - Keys: '
# The title changes before the panel is drawn lit: its outline's bottom left corner (page 50, 199)
# shown lit first, so that the picture taken next is the panel waiting for Space.
keypanellit() { shootscreen && [ "$(screenpixel 467 1077)" = ff8282 ]; }
waituntil keypanellit || fail "the key panel's outline is $(screenpixel 467 1077), not lit"
# The cross of the key panel, in the bottom left quarter of the picture: a key typed before the
# definition takes keys is thrown away, so the taps wait until its first box lights up.
cross() { import -window root -crop 720x540+240+540 "$work/cross.png" 2>/dev/null && identify -format %# "$work/cross.png"; }
before=$(cross)
xdotool key space
# The up box's left edge (page 53, 115) lit: the letter's highlight goes out first, and a key
# typed in the pause before the first box lights is thrown away, so a change of the cross alone
# is not enough.
upboxlit() { shootscreen && [ "$(screenpixel 480 620)" = ff8282 ]; }
waituntil upboxlit || fail "the definition did not start: the up box is $(screenpixel 480 620)"
# The game held still while the five are typed: it finds them all at once, as a game slowed down
# by a loaded machine does. Between two keys the definition waits for every key to be up.
kill -STOP "$gamepid"
for key in i l k j u; do xdotool key "$key"; done
kill -CONT "$gamepid"
# Once the fifth is taken the cross is as it was, and Escape goes to the menu: typed during the
# definition, it would be lost with it.
crossback() { [ "$(cross)" = "$before" ]; }
waituntil crossback || fail "the definition did not take all five keys"
xdotool key Escape
waitgame
[ "$status" = 0 ] || fail "status $status"
# Cursor A's record in the settings (after the 144 bytes of places): up, down, left, right,
# centre as set-1 codes of I, K, J, L, U.
[ "$(od -An -tx1 -j144 -N5 "$game/zrset.dat" | tr -d ' ')" = 1725242616 ] ||
  fail "cursor A's keys: $(od -An -tx1 -j144 -N5 "$game/zrset.dat")"

# The status panel switched off, and whole multiples only: the picture 1280x960 (4 times) in the
# middle with black all around it.
makegame "window.fullscreen = yes" "window.statuspanel = no" "window.integer = yes"
startgame
waittitle '^zr - Cursors: '
shootscreen
dark 320x1080+0+0 || fail "the left bar is not black"
dark 320x1080+1600+0 || fail "the right bar is not black"
dark 1280x60+320+0 || fail "the strip above the picture is not black"
dark 1280x60+320+1020 || fail "the strip below the picture is not black"
dark 1280x960+320+60 && fail "no picture"
xdotool key Escape
waitgame

# A window of twice the picture's size; F11 without a window manager covers the screen, and the
# picture is laid out for it (the bars beside it hold the panel); F11 again gives the window back.
makegame "window.scale = 2"
startgame
waittitle '^zr - Cursors: '
size() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }
[ "$(size)" = 640x480 ] || fail "window $(size), wanted 640x480"
xdotool key F11
sized() { [ "$(size)" = "$1" ]; }
waituntil sized 1920x1080 || fail "F11 left the window at $(size)"
picturethere() { shootscreen && ! dark 240x1080+0+0 && ! dark 1440x1080+240+0; }
waituntil picturethere || fail "the picture is not laid out for the whole screen"
xdotool key F11
waituntil sized 640x480 || fail "F11 again left the window at $(size)"
xdotool key Escape
waitgame
[ "$status" = 0 ] || fail "status $status"
echo ok
