#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building, running and testing Vorelin need.
# Runs apt-get directly as root, through sudo otherwise. Packages already present are skipped.
# With --data it also installs what the data generators under tools/ use; with --package, what
# scripts/check-package.sh uses to check the Debian package.
set -euo pipefail

packages=(
  cmake g++ make pkg-config          # the build
  libsdl2-dev                        # windows, events and audio output
  libepoxy-dev libgl1-mesa-dri       # OpenGL 3.3 loader, and Mesa's software renderer where no GPU exists
  libstb-dev                         # image decoding and BMP writing
  libmpg123-dev                      # MP3 decoding for music streams
  libfreetype-dev                    # the font baker under tools/
  libgtest-dev libbenchmark-dev      # the test suite and the benchmarks
  xvfb xauth xdotool                 # a virtual X server for window and OpenGL tests, and input for them
  clang-format                       # the layout check, scripts/check-format.sh
  dpkg-dev                           # cpack's Debian package: dpkg-shlibdeps finds its dependencies
  desktop-file-utils appstream       # the install test validates the menu entry and the metainfo
)
if [ "${1:-}" = "--package" ]; then
  packages+=(lintian)                # the Debian package's checker
fi
if [ "${1:-}" = "--data" ]; then
  packages+=(
    python3 python3-pil python3-numpy  # picture and sound generators
    espeak-ng sox lame                 # the kana voice, sound processing, MP3 encoding
    librsvg2-bin imagemagick           # vector drawings to pictures
    fonts-klee fonts-liberation2 fonts-noto-cjk fonts-kouzan-mouhitsu
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
