#!/usr/bin/env bash
# Plays the whole show headless on the fixed-step clock and prints a hash of
# every frame and of the music, so two builds (or two machines) can be
# compared line by line:
#   scripts/frame-hashes.sh [program] [fps] [extra options...] > hashes.txt
# The program defaults to build/sixbit-headless and the rate to 60.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/sixbit-headless}
fps=${2:-60}
shift $(( $# > 2 ? 2 : $# ))
exec "$program" --fixed-fps "$fps" --no-menu --data build/data --frame-hashes - "$@" | grep -E '^(frame|music) '
