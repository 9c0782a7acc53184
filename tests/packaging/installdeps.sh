# scripts/install-deps on a system seen through a PATH of our own: commands can be hidden, and
# apt-get, sudo, id and pkg-config are stand-ins that write down how they were called.
set -euo pipefail
src=${ZR_SOURCE_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/err" ] && sed 's/^/install-deps stderr: /' "$work/err" >&2
  [ -s "$work/calls" ] && sed 's/^/calls: /' "$work/calls" >&2
  exit 1
}

# The commands that a case may hide, and those that stand-ins replace.
hideable=(Xvfb xdotool)
replaced=(apt-get sudo id pkg-config)

# $work/base: every other command of the real PATH, the first of a name winning as on the PATH
# itself. Each case puts its stand-ins and the hideable commands it shows in $work/bin before it.
mkdir "$work/base"
IFS=: read -ra path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do
  ln -s -- "$dir"/* "$work/base/" 2>/dev/null || true
done
for name in "${hideable[@]}" "${replaced[@]}"; do rm -f "$work/base/$name"; done

# make_system APT HIDDEN...: the system of one case, without the HIDDEN commands (of
# ${hideable[*]}, and libenet, which the pkg-config stand-in hides).
#   APT: installs (apt-get brings the hidden back), broken (it brings nothing), none (no apt-get)
make_system() {
  local apt=$1 name
  shift
  rm -rf "$work/bin" "$work/enet-installed"
  mkdir "$work/bin"
  : >"$work/calls"
  touch "$work/enet-installed"
  : >"$work/hidden"
  for name in "${hideable[@]}"; do
    if [[ " $* " == *" $name "* ]]; then
      echo "$name $(command -v "$name")" >>"$work/hidden"
    else
      ln -s "$(command -v "$name")" "$work/bin/$name"
    fi
  done
  [[ " $* " == *" libenet "* ]] && rm "$work/enet-installed"

  cat >"$work/bin/pkg-config" <<EOF
#!/bin/bash
if [ "\$*" = "--exists libenet" ] && [ ! -e "$work/enet-installed" ]; then exit 1; fi
exec "$(command -v pkg-config)" "\$@"
EOF
  cat >"$work/bin/sudo" <<EOF
#!/bin/bash
echo "sudo \$*" >>"$work/calls"
exec "\$@"
EOF
  cat >"$work/bin/id" <<EOF
#!/bin/bash
echo "\${FAKE_UID:-0}"
EOF
  if [ "$apt" != none ]; then
    cat >"$work/bin/apt-get" <<EOF
#!/bin/bash
echo "apt-get \$*" >>"$work/calls"
[ "$apt" = installs ] || exit 0
if [[ " \$* " == *" install "* ]]; then
  while read -r name path; do ln -s "\$path" "$work/bin/\$name"; done <"$work/hidden"
  touch "$work/enet-installed"
fi
EOF
  fi
  chmod +x "$work/bin"/{pkg-config,sudo,id} "$work/bin/apt-get" 2>/dev/null || true
}

# run_deps ARGS...: runs install-deps on the made system; sets $status.
run_deps() {
  status=0
  PATH=$work/bin:$work/base "$src/scripts/install-deps" "$@" >"$work/out" 2>"$work/err" || status=$?
}

# install-deps waits for a lock another apt-get holds rather than failing.
lock="-o DPkg::Lock::Timeout=600"

expect_calls() {
  local want
  want=$(printf '%s\n' "$@")
  [ "$(cat "$work/calls")" = "$want" ] || fail "calls differ from: $want"
}

# Nothing missing: no apt-get and no sudo, whatever is asked, and even when not root.
make_system installs
for args in "" play test; do
  FAKE_UID=1000 run_deps $args
  [ "$status" -eq 0 ] || fail "status $status with nothing missing ($args)"
  expect_calls
done

# Missing things: apt-get is asked for exactly the missing packages of the list asked for, in the
# list's order; play leaves the test tools alone; the check after it passes.
# case: argument | expected install line
cases=(
  "play|apt-get $lock install -y -qq --no-install-recommends libenet-dev"
  "test|apt-get $lock install -y -qq --no-install-recommends libenet-dev xvfb xdotool"
  "|apt-get $lock install -y -qq --no-install-recommends libenet-dev xvfb xdotool"
)
for case in "${cases[@]}"; do
  IFS='|' read -r args line <<<"$case"
  make_system installs Xvfb xdotool libenet
  run_deps $args
  [ "$status" -eq 0 ] || fail "status $status after installing ($args)"
  expect_calls "apt-get $lock update -qq" "$line"
done

# Not root: the same through sudo.
make_system installs xdotool
FAKE_UID=1000 run_deps test
[ "$status" -eq 0 ] || fail "status $status through sudo"
expect_calls "sudo apt-get $lock update -qq" "apt-get $lock update -qq" \
  "sudo apt-get $lock install -y -qq --no-install-recommends xdotool" \
  "apt-get $lock install -y -qq --no-install-recommends xdotool"

# apt-get that brings nothing: a failure naming what is still missing.
make_system broken Xvfb
run_deps test
[ "$status" -ne 0 ] || fail "succeeded with Xvfb still missing"
grep -qx 'missing: Xvfb (Debian package xvfb)' "$work/err" || fail "Xvfb not named"

# No apt-get: one line per missing thing with its Debian package, a failure, no sudo.
make_system none Xvfb xdotool libenet
FAKE_UID=1000 run_deps test
[ "$status" -eq 1 ] || fail "status $status without apt-get"
expect_calls
want='missing: ENet development files (Debian package libenet-dev)
missing: Xvfb (Debian package xvfb)
missing: xdotool (Debian package xdotool)'
[ "$(cat "$work/err")" = "$want" ] || fail "the missing lines differ"

# A word it does not know: usage, status 2, nothing called.
make_system installs
run_deps everything
[ "$status" -eq 2 ] || fail "status $status for an unknown list"
expect_calls
echo ok
