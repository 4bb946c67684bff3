#!/usr/bin/env bash
# Sets everything up and plays the show: in a window when a display is there,
# otherwise headless on the fixed-step clock, recorded to out/sixbit.mp4 with
# screenshots of a few moments under out/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target sixbit assets

status=0
if [ -n "${DISPLAY:-}" ]; then
  ./build/sixbit --data build/data "$@" || status=$?
else
  mkdir -p out
  echo "No display: recording the show headless at 60 frames per second (fixed step)."
  ./build/sixbit --record "$PWD/out/sixbit.mp4" --data build/data \
    --shots "$PWD/out" --at 2,12,27,46,60,80,100,125,140,160,170,179,182 "$@" || status=$?
  echo
  echo "The show, with its music: out/sixbit.mp4"
  echo "Screenshots of a few moments:"
  ls out/*.png 2>/dev/null | sed 's/^/  /'
fi
# The show ends by handing over to the handheld's menu program; on a desktop
# there is none, so status 1 is the normal end of the show here.
[ "$status" -eq 0 ] || [ "$status" -eq 1 ]
