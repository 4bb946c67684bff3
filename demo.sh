#!/usr/bin/env bash
# Sets everything up and plays the show: in a window when a display is there;
# otherwise headless: first a contact sheet of thirteen moments
# (out/contact-sheet.png, a few seconds), then the whole show recorded with
# its music to out/sixbit.mp4 (a couple of minutes, with a progress line).
# Stops at the first failure and says so.
set -uo pipefail
cd "$(dirname "$0")"

fail() {
  echo "demo.sh: $*" >&2
  exit 1
}

scripts/install-deps.sh || fail "could not install the packages the show needs"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || fail "cmake could not configure the build"
cmake --build build -j"$jobs" --target sixbit sixbit-headless assets || fail "the build failed"

if [ -n "${DISPLAY:-}" ]; then
  ./build/sixbit --data build/data "$@"
  status=$?
  # The show ends by handing over to the handheld's menu program; on a
  # desktop there is none, so status 1 is the normal end here (0 with
  # --no-menu).
  [ "$status" -eq 0 ] || [ "$status" -eq 1 ] || fail "the show ended with a failure (status $status)"
  exit 0
fi

mkdir -p out
echo "No display: a contact sheet first, then the whole show recorded headless."
scripts/contact-sheet.sh out/contact-sheet.png >/dev/null || fail "could not make the contact sheet"
echo "Thirteen moments of the show: out/contact-sheet.png"

if [ -e out/sixbit.mp4 ]; then
  echo "Recording the show at 60 frames per second (fixed step) to out/sixbit.mp4, over the earlier one ..."
else
  echo "Recording the show at 60 frames per second (fixed step) to out/sixbit.mp4 ..."
fi
# --overwrite: the video of an earlier run of this script is replaced, as the
# program does only when told.
./build/sixbit --record "$PWD/out/sixbit.mp4" --overwrite --no-menu --data build/data "$@" ||
  fail "the recording failed (status $?): no video was made"
echo
echo "The show, with its music: out/sixbit.mp4"
