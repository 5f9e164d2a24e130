#!/usr/bin/env bash
# Regenerates every data file of the game under data/ from free sources in Debian's packages.
# Install the tools first: bash scripts/install-deps.sh --data
# The generated files are committed, so building and playing need none of these tools. Every
# generator uses fixed seeds and fixed encoder settings: a second run writes the same files.
#   bash tools/make_data.sh            (builds the font baker in build-data/ beside tools/)
# VORELIN_DATA_BUILD names another build folder for the font baker.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# A Python 3 that has PIL and NumPy: the first python3 on the PATH, else Debian's own.
python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c "import PIL, numpy" 2>/dev/null; then python="$candidate"; break; fi
done
if [ -z "$python" ]; then
  echo "make_data: no python3 with PIL and NumPy; run scripts/install-deps.sh --data" >&2
  exit 1
fi

build="${VORELIN_DATA_BUILD:-$root/build-data}"
cmake -S "$root" -B "$build" -DVORELIN_TESTS=OFF -DVORELIN_BENCH=OFF >/dev/null
cmake --build "$build" --target fontbake -j"$(nproc)" >/dev/null

# Sounds, music, fonts, kana chart and particle description.
"$python" tools/sounds/make_voice.py data/sound/jp
"$python" tools/sounds/make_effects.py data/sound
"$python" tools/music/make_music.py data/sound
bash tools/fontbake/make_fonts.sh "$build/fontbake" data/font
"$python" tools/chart/make_chart.py data/image/chart.png
"$python" tools/particles/make_boom.py data/particle/boom.psi

# Pictures and icon.
"$python" tools/pictures/make_pictures.py
