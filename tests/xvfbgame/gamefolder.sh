# The player's game folder when some shipped file cannot be brought into it: each such file is
# named once and skipped, and the game goes on to its window (here: to finding no display) with
# what the folder holds. (The window helper for its settings of sanitizer runs; no X server is
# started.)
. "$ZR_SOURCE_DIR/tests/xvfb/helpers.bash"

export HOME=$work/home
unset XDG_DATA_HOME
folder=$HOME/.local/share/zr
# The superuser writes anywhere: the game then runs as nobody, who owns the home.
as=()
[ "$(id -u)" -eq 0 ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod 755 "$work"
mkdir -p "$work/elsewhere" "$HOME"
[ ${#as[@]} -gt 0 ] && chown 65534:65534 "$HOME"

# game: zr started outside any game folder, without a display; sets $status.
game() {
  status=0
  (cd "$work/elsewhere" && exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work" \
    SDL_VIDEODRIVER=x11 "${programenv[@]}" "${as[@]}" "$bin/zr" >"$work/out" 2>"$work/err") ||
    status=$?
  grep -v '^error: XDG_RUNTIME_DIR' "$work/err" >"$work/ours" || true
}

game
[ "$status" = 5 ] || fail "first start: status $status: $(cat "$work/err")"
[ -f "$folder/zrtab12.pcx" ] || fail "first start: the folder was not filled"

# A read-only folder that lacks one shipped map: that map is named, the rest still plays.
rm "$folder/zrtab12.pcx"
chmod 555 "$folder"
before=$(ls -lA --time-style=+%s "$folder")
game
[ "$status" = 5 ] || fail "read-only folder: status $status: $(cat "$work/err")"
[ "$(grep -c 'zrtab12.pcx' "$work/ours")" = 1 ] && grep -q "^zr: cannot write .*zrtab12.pcx: " "$work/ours" ||
  fail "read-only folder: stderr $(cat "$work/err")"
[ "$(wc -l <"$work/ours")" = 2 ] && grep -q '^zr: no display' "$work/ours" ||
  fail "read-only folder: stderr $(cat "$work/err")"
[ "$(ls -lA --time-style=+%s "$folder")" = "$before" ] || fail "read-only folder: it changed"

# Writable again: the map is brought back, and nothing more is said of it.
chmod 755 "$folder"
game
[ "$status" = 5 ] && [ "$(wc -l <"$work/ours")" = 1 ] || fail "writable again: $(cat "$work/err")"
cmp -s "$bin/../share/zr/zrtab12.pcx" "$folder/zrtab12.pcx" || fail "writable again: no map 12"
echo ok
