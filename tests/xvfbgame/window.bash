# For the tests of the game's window, on the one window helper (tests/xvfb/helpers.bash): a
# private X server of a chosen size (startscreen WxH), the game started in a game folder, its
# window found by process and title, and waits on conditions (no fixed sleeps).
. "${ZR_SOURCE_DIR:?ZR_SOURCE_DIR is not set}/tests/xvfb/helpers.bash"

data=${ZR_DATA_DIR:?ZR_DATA_DIR is not set}

# makegame [OPTIONS-LINE...]: a game folder with the shipped files and, given lines, a zr.cfg of
# them.
makegame() {
  game=$work/game
  rm -rf "$game"
  mkdir "$game"
  cp "$data"/zrtab*.pcx "$data/zrpic.pcx" "$data/zrset.dat" "$game/"
  [ $# = 0 ] || printf '%s\n' "$@" >"$game/zr.cfg"
}

# The game's window ($gamepid's, or named as the game names it).
gamewindow() { viewablewindow "$gamepid"; }

# startgame [ARGS...]: the game in $game; sets $gamepid and $wid and gives the window the focus.
startgame() {
  (cd "$game" && exec env "${programenv[@]}" "$bin/zr" "$@" >"$work/out" 2>"$work/err") &
  gamepid=$!
  findwindow "$gamepid"
}

# waitmenu: the set-up screen is up with its first panel, the cursors', lit: from then on the menu
# reads the keys. The lit outline (palette index 1) at its top, in the window of three times the
# picture that the default screen gives.
MENULIT=FF8282
waitmenu() { waitpixel "$work/menu.png" 151 1 "$MENULIT"; }

title() { xdotool getwindowname "$wid" 2>/dev/null; }
titlematches() { [[ "$(title)" =~ $1 ]]; }
# waittitle REGEX: waits until the window's title matches.
waittitle() { waituntil titlematches "$1" || fail "title '$(title)', wanted /$1/"; }

# waitgame: waits for the game to end; sets $status.
waitgame() { waitprogram "$gamepid"; }

# The colour of one pixel of the screen, as rrggbb.
screenpixel() { convert "$work/screen.png" -crop "1x1+$1+$2" +repage -depth 8 -format '%[hex:u]' info: | tr 'A-F' 'a-f'; }
shootscreen() { import -window root "$work/screen.png" 2>/dev/null || fail "no screenshot"; }
