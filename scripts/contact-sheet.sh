#!/usr/bin/env bash
# Plays the show headless and puts screenshots of thirteen moments on one
# contact sheet:
#   scripts/contact-sheet.sh [OUTPUT]     # default docs/contact-sheet.png
# Needs a build (./demo.sh makes one).
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/contact-sheet.png}
moments="2,12,27,46,60,80,100,125,140,160,170,179,182"
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
./build/sixbit-headless -nosound --fixed-fps 60 --no-menu --data build/data \
  --shots "$shots" --at "$moments" >/dev/null
labelled=()
for t in ${moments//,/ }; do
  labelled+=(-label "${t} s" "$(printf '%s/sixbit-%07.3fs.png' "$shots" "$t")")
done
mkdir -p "$(dirname "$output")"
# The labels' face by its file, from fonts-dejavu-core (ImageMagick's default
# face comes from a package the project does not install).
montage "${labelled[@]}" -tile 5x -geometry 320x240+6+6 -background '#202020' -fill '#e0e0e0' \
  -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 14 "$output"
echo "$output"
