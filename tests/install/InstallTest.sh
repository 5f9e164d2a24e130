#!/usr/bin/env bash
# The installed game, as a player gets it from `cmake --install`: the build folder is installed
# into a throw-away prefix and the tree is compared with the list of what belongs there (the
# program folder with the program, its sound library, its data and the snapshot link; the
# launcher; the menu entry, icons, metainfo, manual page and documents; nothing of the tests,
# benchmarks or tools). The desktop entry and the metainfo pass their validators where those are
# installed. Then the launcher runs from an unrelated folder under the X display with SDL's dummy
# audio driver: its window opens with the title "Vorelin", F12 writes a snapshot into the
# player's state folder (made by the launcher), the window closes. Last, the probe build put in
# the program's place plays until it scores, with SDL_AUDIODRIVER unset so the launcher chooses
# the driver itself, and the best score lands in the state folder. Uninstalling removes it all
# but the state folder.
#
#   bash tests/install/InstallTest.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/Launcher.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d /tmp/vorelin_install_XXXXXX)
game_pid=
# Installing writes the build folder's install_manifest.txt, which the player's own uninstall
# reads: it is put back afterwards.
manifest=$build/install_manifest.txt
[ -e "$manifest" ] && cp -p "$manifest" "$work/manifest.saved"
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
  if [ -e "$work/manifest.saved" ]; then cp -p "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap cleanup EXIT

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install: $(cat "$work/install.log")"

# What is installed: exactly this, and data/ as the game reads it.
expected="bin/vorelin
lib/vorelin/libbass.so
lib/vorelin/snapshot
lib/vorelin/vorelin
share/applications/vorelin.desktop
share/doc/vorelin/CREDITS
share/doc/vorelin/changelog.gz
share/doc/vorelin/copyright"
for size in 16 22 24 32 48 64 128 256; do
  expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/vorelin.png"
done
expected+=$'\n'"share/man/man6/vorelin.6.gz
share/metainfo/org.vorelin.vorelin.metainfo.xml"
got=$(cd "$prefix" && find . \( -type f -o -type l \) -not -path './lib/vorelin/data/*' | sed 's|^\./||' | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<<"$expected")
[ "$got" = "$expected" ] || fail "installed files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$got"))"
diff -r -x icon -x CREDITS "$source_dir/data" "$prefix/lib/vorelin/data" >/dev/null ||
  fail "the installed data/ differs from the game's data"
[ "$(readlink "$prefix/lib/vorelin/snapshot")" = /proc/self/cwd ] || fail "snapshot is not the link to the current folder"

# The icon pictures: PNG files of their sizes.
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/vorelin.png
  [ "$(od -An -c -j 1 -N 3 "$png" | tr -d ' ')" = PNG ] || fail "$png is not a PNG file"
  dims=$(od -An -t u1 -j 16 -N 8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [ "$dims" = "$size $size" ] || fail "$png is $dims, not $size x $size"
done

# The menu entry starts the installed launcher.
grep -qx "Exec=$prefix/bin/vorelin" "$prefix/share/applications/vorelin.desktop" ||
  fail "the menu entry does not start $prefix/bin/vorelin"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/vorelin.desktop" || fail "desktop-file-validate"
else
  echo "desktop-file-validate is missing: the menu entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.vorelin.vorelin.metainfo.xml" ||
    fail "appstreamcli validate"
else
  echo "appstreamcli is missing: the metainfo is not validated"
fi

need_display

# The launcher from an unrelated folder: window, snapshot into the state folder, close.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
state=$work/state/vorelin
start_launcher "$prefix/bin/vorelin" "$elsewhere" "$work/launcher.log" \
  XDG_STATE_HOME="$work/state" SDL_AUDIODRIVER=dummy
find_window
snapshot "$state/snapshot_1.bmp"
close_game
[ -z "$(ls -A "$elsewhere")" ] || fail "the game wrote into the folder it was started from: $(ls -A "$elsewhere")"
[ "$(ls -A "$prefix/lib/vorelin" | LC_ALL=C sort | tr '\n' ' ')" = "data libbass.so snapshot vorelin " ] ||
  fail "the game wrote into its program folder: $(ls -A "$prefix/lib/vorelin")"

# A short game by the probe build in the program's place: the best score goes to the state
# folder. The launcher picks the audio driver: with no sound device here, the silent one.
[ -x "$build/vorelin_probe" ] || fail "$build/vorelin_probe is not built"
cp "$build/vorelin_probe" "$prefix/lib/vorelin/vorelin"
env_audio=(-u SDL_AUDIODRIVER XDG_RUNTIME_DIR="$work/runtime")
mkdir -p "$work/runtime"
start_launcher "$prefix/bin/vorelin" "$elsewhere" "$work/launcher.log" "${env_audio[@]}" \
  XDG_STATE_HOME="$work/state" VORELIN_PROBE_FILE="$work/probe.txt"
find_window
score_once "$work/probe.txt"
close_game
if [ ! -e /dev/snd/pcmC0D0p ]; then
  grep -q "runs silent" "$work/launcher.log" || fail "no word of the silent driver: $(cat "$work/launcher.log")"
fi
[ "$(best_score "$state/shoot.bst")" = "$score" ] ||
  fail "shoot.bst in the state folder holds '$(best_score "$state/shoot.bst")', not the score $score"
[ ! -e "$elsewhere/shoot.bst" ] || fail "shoot.bst was written into the folder the game was started from"

# Uninstalling removes every installed file and the game's own folders, and leaves the state
# folder alone.
cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 || fail "uninstall: $(cat "$work/uninstall.log")"
left=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||')
[ -z "$left" ] || fail "uninstall left files: $left"
[ ! -e "$prefix/lib/vorelin" ] && [ ! -e "$prefix/share/doc/vorelin" ] || fail "uninstall left the game's folders"
[ -e "$state/shoot.bst" ] || fail "uninstall took the state folder"
echo "installed tree, launcher, snapshot, best score, uninstall: all as expected (score $score)"
