#!/usr/bin/env bash
# Fuzzes the PCX decoder with libFuzzer for the given number of seconds
# (default 60) on one core: builds the fuzz target with clang in build-fuzz/,
# runs it on a working corpus that starts as a copy of the seed corpus
# (tests/pictures/pcx_corpus) and keeps what earlier runs found, and prints the
# number of inputs run. An input that fails is saved as build-fuzz/crash-* (or
# leak-*, timeout-*); once the reader is fixed, add it to the seed corpus with
# its outcome in pcx_test's table, so every build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh --fuzz

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIXBIT_FUZZ=ON \
  -DSIXBIT_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc 2>/dev/null || echo 2)" --target pcx_fuzz

corpus=build-fuzz/pcx_corpus
mkdir -p "$corpus"
cp tests/pictures/pcx_corpus/*.pcx "$corpus"/

# 24576 bytes hold the largest picture of the show (160x128) coded one literal
# byte per pixel, with header and palette.
status=0
build-fuzz/pcx_fuzz "$corpus" -max_len=24576 -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix=build-fuzz/ 2>&1 | tee build-fuzz/fuzz.log || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz.log)
echo "${runs:-0} inputs run in ${seconds} s; working corpus: $(ls "$corpus" | wc -l) files in $corpus"
if [ "$status" -ne 0 ] || [ "${runs:-0}" -eq 0 ]; then
  echo "fuzz.sh: the fuzzer failed (status $status; its log: build-fuzz/fuzz.log)" >&2
  exit 1
fi
