#!/usr/bin/env bash
# Plays the whole show headless on the fixed-step clock and prints a hash of
# every frame and of the music, so two builds (or two machines) can be
# compared line by line:
#   scripts/frame-hashes.sh [PROGRAM...] [FPS [OPTIONS...]] > hashes.txt
# PROGRAM defaults to build/sixbit-headless; it may be a command of several
# words that runs the program (qemu-arm -cpu ti925t build-arm/sixbit-headless).
# FPS, the first argument that is a whole number, defaults to 60; the options
# after it go to the program (--start 135 --until 140). The asset pack is the
# native build's, build/data. Fails when the program fails.
set -euo pipefail
cd "$(dirname "$0")/.."
program=()
while [ $# -gt 0 ] && ! [[ $1 =~ ^[0-9]+$ ]]; do
  program+=("$1")
  shift
done
[ ${#program[@]} -gt 0 ] || program=(build/sixbit-headless)
fps=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
"${program[@]}" --fixed-fps "$fps" --no-menu --data build/data --frame-hashes - "$@" | grep -E '^(frame|music) '
