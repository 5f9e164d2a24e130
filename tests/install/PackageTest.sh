#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` in the build folder makes vorelin_<version>_<arch>.deb; its
# control data names the libraries the game runs on, its files are exactly the installed tree
# under /usr, and lintian (where installed) reports no error. Unpacked with dpkg -x into a
# throw-away root, its launcher runs from an unrelated folder under the X display: the window
# opens with the title "Vorelin", F12 writes a snapshot into the player's state folder, the
# window closes. (Installing it for real needs root: scripts/check-package.sh.)
#
#   bash tests/install/PackageTest.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/Launcher.sh"

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done

work=$(mktemp -d /tmp/vorelin_package_XXXXXX)
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/out/vorelin_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single vorelin_*.deb: $(ls "$work/out")"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = vorelin ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = 1.1 ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0 libepoxy0 libmpg123-0 libgl1; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# The files: the installed tree under /usr, data/ as the game reads it, nothing else.
expected="usr/bin/vorelin
usr/lib/vorelin/libbass.so
usr/lib/vorelin/snapshot
usr/lib/vorelin/vorelin
usr/share/applications/vorelin.desktop
usr/share/doc/vorelin/CREDITS
usr/share/doc/vorelin/changelog.gz
usr/share/doc/vorelin/copyright"
for size in 16 22 24 32 48 64 128 256; do
  expected+=$'\n'"usr/share/icons/hicolor/${size}x${size}/apps/vorelin.png"
done
expected+=$'\n'"usr/share/man/man6/vorelin.6.gz
usr/share/metainfo/org.vorelin.vorelin.metainfo.xml"
root=$work/root
dpkg-deb -x "$deb" "$root"
got=$(cd "$root" && find . \( -type f -o -type l \) -not -path './usr/lib/vorelin/data/*' | sed 's|^\./||' | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<<"$expected")
[ "$got" = "$expected" ] || fail "packed files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$got"))"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
diff -r -x icon -x CREDITS "$source_dir/data" "$root/usr/lib/vorelin/data" >/dev/null ||
  fail "the packed data/ differs from the game's data"
grep -qx "Exec=/usr/bin/vorelin" "$root/usr/share/applications/vorelin.desktop" ||
  fail "the menu entry does not start /usr/bin/vorelin"

if command -v lintian >/dev/null; then
  status=0
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || status=$?
  grep -v "running with root privileges" "$work/lintian.log" || true
  [ "$status" -eq 0 ] || fail "lintian reports errors"
else
  echo "lintian is missing: the package is not checked by it"
fi

need_display
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
state=$work/state/vorelin
start_launcher "$root/usr/bin/vorelin" "$elsewhere" "$work/launcher.log" \
  XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy
find_window
snapshot "$state/snapshot_1.bmp"
close_game
[ -z "$(ls -A "$elsewhere")" ] || fail "the game wrote into the folder it was started from"
echo "package $(basename "$deb"): control data, files, launcher and snapshot as expected"
