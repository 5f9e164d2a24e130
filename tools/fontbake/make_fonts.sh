#!/usr/bin/env bash
# Bakes the game's five fonts into data/font/ with fontbake.
#   make_fonts.sh FONTBAKE OUTDIR
# Arial_12: the version/FPS overlay, drawn untinted over any picture: white with a soft shadow.
# usr: score, lives, time and the result lines, tinted pale pink or green: white, dark outline.
# best: the best-score line, tinted dusky rose: white with a soft shadow.
# brush: the romaji of the target, tinted black on a light panel: white, no outline.
# combo: the combo count, drawn untinted: its own gold with a red-brown outline.
set -euo pipefail
fontbake="$1"
out="$2"
liberation=/usr/share/fonts/truetype/liberation2
kouzan=/usr/share/fonts/truetype/kouzan-mouhitsu
mkdir -p "$out"

"$fontbake" --font "$liberation/LiberationSans-Regular.ttf" --size 12 \
  --shadow 1,1 --shadow-alpha 0.8 --out "$out/Arial_12"
"$fontbake" --font "$liberation/LiberationSans-Bold.ttf" --size 24 \
  --outline 2 --outline-color 2A1418 --out "$out/usr"
"$fontbake" --font "$liberation/LiberationSans-Bold.ttf" --size 16 \
  --shadow 1,1 --shadow-alpha 0.5 --out "$out/best"
"$fontbake" --font "$kouzan/kouzan-mouhitsu.ttf" --size 36 --embolden 1 --extra-advance -3 \
  --out "$out/brush"
"$fontbake" --font "$liberation/LiberationSans-Bold.ttf" --size 28 \
  --outline 2 --outline-color 6A1E0C --color FFF6B0 --gradient F0A010 --out "$out/combo"
