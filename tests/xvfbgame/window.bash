# For the tests of the game's window: a private X server of a chosen size, the game started in a
# game folder, its window found by process and title, and waits on conditions (no fixed sleeps).
set -euo pipefail

bin=${ZR_BIN_DIR:?ZR_BIN_DIR is not set}
data=${ZR_DATA_DIR:?ZR_DATA_DIR is not set}
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
xpid=
gamepid=

cleanup() {
  [ -n "$gamepid" ] && kill "$gamepid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/err" ] && sed 's/^/game stderr: /' "$work/err" >&2
  exit 1
}

# waituntil COMMAND...: true once the command succeeds; false after WAITLIMIT seconds, counted by
# the clock, so that slow tries on a loaded machine do not stretch it, and generous, because a
# wait that is met returns at once.
WAITLIMIT=${ZR_WAIT_LIMIT:-60}
waituntil() {
  local deadline=$((SECONDS + WAITLIMIT))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# startscreen WxH: Xvfb on a free display with a screen of that size; exports DISPLAY.
startscreen() {
  exec 3>"$work/display"
  # -noreset: a server resetting as its last client leaves refuses a program connecting then.
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 2>"$work/xvfb.log" &
  xpid=$!
  exec 3>&-
  waituntil test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(head -1 "$work/display")
}

# makegame [OPTIONS-LINE...]: a game folder with the shipped files and a zr.cfg of these lines.
makegame() {
  game=$work/game
  rm -rf "$game"
  mkdir "$game"
  cp "$data"/zrtab*.pcx "$data/zrpic.pcx" "$data/zrset.dat" "$game/"
  printf '%s\n' "$@" >"$game/zr.cfg"
}

# The game's window: a visible window of its process whose title starts with "zr". Windows SDL
# makes and drops on the way may vanish between two X calls; any failure means "not yet".
gamewindow() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$gamepid" 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in zr*) echo "$w" && return 0 ;; esac
  done
  return 1
}

# startgame [ARGS...]: the game in $game; sets $gamepid and $wid and gives the window the focus.
startgame() {
  (cd "$game" && exec "$bin/zr" "$@" >"$work/out" 2>"$work/err") &
  gamepid=$!
  setwid() { wid=$(gamewindow); }
  waituntil setwid || fail "no window"
  focused() { xdotool windowfocus "$wid" 2>/dev/null || true; [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]; }
  waituntil focused || fail "the window did not take the focus"
}

title() { xdotool getwindowname "$wid" 2>/dev/null; }
titlematches() { [[ "$(title)" =~ $1 ]]; }
# waittitle REGEX: waits until the window's title matches.
waittitle() { waituntil titlematches "$1" || fail "title '$(title)', wanted /$1/"; }

# waitgame: waits for the game to end; sets $status.
waitgame() {
  ended() { ! kill -0 "$gamepid" 2>/dev/null; }
  waituntil ended || fail "the game did not end"
  status=0
  wait "$gamepid" || status=$?
  gamepid=
}

# The colour of one pixel of the screen, as rrggbb.
screenpixel() { convert "$work/screen.png" -crop "1x1+$1+$2" +repage -depth 8 -format '%[hex:u]' info: | tr 'A-F' 'a-f'; }
shootscreen() { import -window root "$work/screen.png" 2>/dev/null || fail "no screenshot"; }
