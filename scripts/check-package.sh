#!/usr/bin/env bash
# Checks the Debian package for real, as root on a machine where Vorelin is not installed:
# builds it (cpack -G DEB in build/), runs lintian on it, installs it with apt-get (which fetches
# what it depends on), starts `vorelin` from a shell in an unrelated folder under an X display
# (DISPLAY, or a virtual server of its own), presses F12 and finds the snapshot in the state
# folder, closes the window, then purges the package and checks that none of its files is left.
#
#   bash scripts/install-deps.sh --package && bash scripts/build.sh
#   sudo bash scripts/check-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/install/Launcher.sh

[ "$(id -u)" -eq 0 ] || fail "run as root (it installs and removes the package)"
! dpkg-query -W -f='${Status}' vorelin 2>/dev/null | grep -q "install ok installed" ||
  fail "vorelin is installed already; remove it first (apt-get purge vorelin)"
[ -d build ] || fail "no build/ folder: run bash scripts/build.sh first"

work=$(mktemp -d /tmp/vorelin_check_XXXXXX)
game_pid=
server_pid=
installed=0
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  if [ "$installed" = 1 ]; then apt-get purge -y -qq vorelin >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== building the package"
(cd build && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/out/vorelin_*.deb)
echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"

echo "== lintian"
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian reports errors"
  echo "lintian: no errors"
else
  fail "lintian is missing: bash scripts/install-deps.sh --package"
fi

echo "== installing with apt-get"
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$')
export DEBIAN_FRONTEND=noninteractive
installed=1
apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || fail "apt-get install: $(cat "$work/apt.log")"
[ "$(command -v vorelin)" = /usr/bin/vorelin ] || fail "vorelin is not on the PATH as /usr/bin/vorelin"

echo "== starting vorelin from a shell"
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$n" ] || break; done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  server_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi
need_display
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
# The player's own environment: no audio driver chosen, so the launcher decides.
(cd "$elsewhere" && exec env -u SDL_AUDIODRIVER HOME="$work/home" XDG_STATE_HOME= \
  /bin/sh -c 'exec vorelin' >"$work/launcher.log" 2>&1) &
game_pid=$!
find_window
snapshot "$work/home/.local/state/vorelin/snapshot_1.bmp"
close_game
echo "window, snapshot in ~/.local/state/vorelin, close: fine"
cat "$work/launcher.log"

echo "== removing"
apt-get purge -y -qq vorelin >"$work/apt.log" 2>&1 || fail "apt-get purge: $(cat "$work/apt.log")"
installed=0
left=()
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  # Folders the system shares with other packages stay.
  dpkg -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done <<<"$files"
[ ${#left[@]} -eq 0 ] || fail "left behind: ${left[*]}"
echo "purged: none of the package's files is left"
