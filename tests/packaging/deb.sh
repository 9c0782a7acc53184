# cpack -G DEB from the tested build, packed in a folder of its own: the package holds the game,
# the map maker, the shipped data, the desktop files, the manual page and the licence, and none of
# the tools that serve only the build and the tests; its control data are those of a game.
set -euo pipefail
src=${ZR_SOURCE_DIR:?}
build=$(dirname "${ZR_BIN_DIR:?}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ -f "$build/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $build (packaging/ not added)"
# Packing takes the programs as they were built and tested: it builds nothing, so that on a build
# older than its sources it cannot relink the programs that other tests are running.
before=$(ls -l --time-style=+%s.%N "$build/bin")
if ! (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out") \
  >"$work/cpack.log" 2>&1; then
  tail -n 20 "$work/cpack.log" >&2
  fail "cpack failed"
fi
[ "$(ls -l --time-style=+%s.%N "$build/bin")" = "$before" ] || fail "packing rebuilt programs"

debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
deb=${debs[0]}

dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/contents"
while read -r path; do
  grep -qx "$path" "$work/contents" || fail "$path is not in the package"
done <<'EOF_PATHS'
/usr/bin/zr
/usr/bin/zr-mapmake
/usr/share/applications/zr.desktop
/usr/share/icons/hicolor/scalable/apps/zr.svg
/usr/share/icons/hicolor/16x16/apps/zr.png
/usr/share/icons/hicolor/256x256/apps/zr.png
/usr/share/metainfo/org.zr.zr.metainfo.xml
/usr/share/man/man6/zr.6.gz
/usr/share/man/man6/zr-mapmake.6.gz
/usr/share/man/man6/zr-replay.6.gz
/usr/share/doc/zr/LICENSE
/usr/share/doc/zr/copyright
/usr/share/doc/zr/maps.md
/usr/share/zr/zrset.dat
/usr/share/zr/zrpic.pcx
/usr/share/zr/zrtab01.pcx
EOF_PATHS
for tool in zr-soak zr-backdrop zr-setmake zr-headless zr-showcase zr-sim; do
  if grep -q "/$tool\$" "$work/contents"; then fail "the test tool $tool is in the package"; fi
done
# Nor the documents of those tools and of the computer's tuning.
for doc in headless.md zr-sim.md platform.md data.md computer-stalls.md; do
  if grep -q "/doc/zr/$doc\$" "$work/contents"; then fail "the build's document $doc is in the package"; fi
done
# Everything lies under /usr, nothing in the build's own folders.
if grep -v '^/usr/' "$work/contents" | grep -v '^/$' >/dev/null; then
  fail "files outside /usr: $(grep -v '^/usr/' "$work/contents" | tr '\n' ' ')"
fi

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = zr ] || fail "package name $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[[ "$(field Maintainer)" =~ ^.+\ \<.+@.+\>$ ]] || fail "maintainer $(field Maintainer)"
# The dependencies come from what the programs link, SDL2 among them.
[[ "$(field Depends)" == *libsdl2-2.0-0* ]] || fail "no SDL2 among the dependencies: $(field Depends)"
# The newest release of the AppStream data is the packaged version.
release=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$src/packaging/zr.metainfo.xml" | head -1)
[ "$(field Version)" = "$release" ] ||
  fail "package version $(field Version), newest AppStream release $release"

# The installed files are the shipped ones: the desktop entry and metadata still validate where
# they land, and the manual page unpacks to the source page.
dpkg-deb --extract "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/zr.desktop" >"$work/log" 2>&1 &&
  [ ! -s "$work/log" ] || fail "the installed desktop entry does not validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.zr.zr.metainfo.xml" \
  >"$work/log" 2>&1 || fail "the installed AppStream data does not validate"
for page in zr zr-mapmake zr-replay; do
  gzip -dc "$work/root/usr/share/man/man6/$page.6.gz" | cmp -s - "$src/packaging/$page.6" ||
    fail "the installed manual page is not packaging/$page.6"
done

# On the system itself, as root and where no zr package is installed already (a player's is
# never touched): the package installs, the game starts from its desktop entry as a launcher
# starts it (from HOME, through PATH) under Xvfb, and removing the package leaves none of its
# files. One checkout at a time: the lock is shared by every checkout of the machine.
if [ "$(id -u)" != 0 ]; then
  echo "skipped: installing needs root" >&2
  exit 77
fi
exec 8>/tmp/zr-package-test.lock
flock 8
if dpkg -s zr >/dev/null 2>&1; then
  echo "skipped: a zr package is installed on this system" >&2
  exit 77
fi
installed=0
uninstall() {
  [ "$installed" = 1 ] && apt-get -o DPkg::Lock::Timeout=600 remove --purge -y -qq zr >/dev/null 2>&1
  installed=0
}
trap 'uninstall; rm -rf "$work"' EXIT
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$deb" \
  >"$work/apt.log" 2>&1 || fail "the package does not install: $(tail -5 "$work/apt.log")"
installed=1
dpkg -L zr >"$work/files"
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/zr.desktop)
command -v "${exec_line%% *}" >/dev/null || fail "the desktop entry runs '$exec_line', not on PATH"

pkgwork=$work
. "$src/tests/xvfbgame/window.bash"
trap 'cleanup; uninstall; rm -rf "$pkgwork"' EXIT
startscreen 1280x1024
export HOME=$work/home
unset XDG_DATA_HOME
mkdir -p "$HOME"
(cd "$HOME" && exec env "${programenv[@]}" PATH=/usr/bin:/bin sh -c "exec $exec_line" >"$work/out" 2>"$work/err") &
gamepid=$!
setwid() { wid=$(gamewindow); }
waituntil setwid || fail "no window from the desktop entry"
waittitle '^zr - Cursors: '
xdotool key Escape
waitgame
[ "$status" = 0 ] || fail "the game from the package ended with status $status"
[ -f "$HOME/.local/share/zr/zrset.dat" ] || fail "no game folder made"

uninstall
! dpkg -s zr >/dev/null 2>&1 || fail "still installed after removal"
while read -r path; do
  [ -d "$path" ] && continue
  [ ! -e "$path" ] || fail "$path left after removal"
done <"$pkgwork/files"
echo ok
