#!/usr/bin/env bash
# Counts the native build's instructions per frame with valgrind's callgrind:
# the whole show at 60 fps minus a whole show at 1 fps, divided by the
# difference in frames, so start-up (loading, tables) cancels out.
#   scripts/bench.sh x86 [build-dir] [program options...]
# The build directory defaults to build-release (configured here as a Release
# build of sixbit-headless). Both runs take a few minutes under callgrind;
# options such as --until 20 are passed to both.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=build-release
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
  dir=$1
  shift
fi
jobs=${JOBS:-2}
command -v valgrind >/dev/null || { echo "bench.sh x86: valgrind is missing (scripts/install-deps.sh --bench)" >&2; exit 1; }
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DSIXBIT_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$jobs" --target sixbit-headless >&2
if [ ! -f build/data/.stamp ]; then
  scripts/native-build.sh assets >&2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
options=("$@")

# Instructions of one whole show at the given rate, and its frame count.
run() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out.$1" "$dir/sixbit-headless" --fixed-fps "$1" \
    --no-menu --data build/data "${options[@]}" > "$work/report.$1" 2> "$work/log.$1"
  echo "$(awk '/^(summary|totals):/ { print $2; exit }' "$work/out.$1")" \
       "$(awk '/Frames rendered/ { print $1; exit }' "$work/report.$1")"
}
read -r i60 f60 <<< "$(run 60)"
read -r i1 f1 <<< "$(run 1)"
if [ -z "${f60:-}" ] || [ -z "${f1:-}" ] || [ "$f60" -le "$f1" ]; then
  cat "$work"/log.* "$work"/report.* >&2
  echo "bench.sh x86: the runs under callgrind failed" >&2
  exit 1
fi
awk -v i60="$i60" -v f60="$f60" -v i1="$i1" -v f1="$f1" -v dir="$dir" 'BEGIN {
  printf "x86-64 (callgrind), %s: %d frames at 60 fps, %.0f instructions; %d frames at 1 fps, %.0f instructions\n", dir, f60, i60, f1, i1
  printf "per frame (60 fps minus 1 fps): %.0f k instructions\n", (i60 - i1) / (f60 - f1) / 1000
}'
