#!/usr/bin/env bash
# Fuzzes the PCX decoder and the script reader with libFuzzer, each for the
# given number of seconds (default 60) on one core: builds the fuzz targets
# with clang in build-fuzz/, runs each on a working corpus that starts as a
# copy of its seed corpus (tests/pictures/pcx_corpus, tests/script/
# script_corpus) and keeps what earlier runs found, and prints the number of
# inputs run. An input that fails is saved as build-fuzz/crash-* (or leak-*,
# timeout-*); once the code is fixed, add it to the seed corpus with its
# outcome in the test that replays the corpus (pcx_test, script_text_test),
# so every build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh --fuzz

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIXBIT_FUZZ=ON \
  -DSIXBIT_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc 2>/dev/null || echo 2)" --target pcx_fuzz script_fuzz

# fuzz TARGET SEEDS... MAX_LEN: one target's run, its working corpus
# build-fuzz/pcx_corpus or build-fuzz/script_corpus.
fuzz() {
  local target=$1 corpus=build-fuzz/${1%_fuzz}_corpus log=build-fuzz/${1%_fuzz}_fuzz.log status=0 runs
  local max_len=${*: -1}
  mkdir -p "$corpus"
  cp "${@:2:$#-2}" "$corpus"/
  build-fuzz/"$target" "$corpus" -max_len="$max_len" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build-fuzz/ 2>&1 | tee "$log" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$target: ${runs:-0} inputs run in ${seconds} s; working corpus: $(ls "$corpus" | wc -l) files in $corpus"
  if [ "$status" -ne 0 ] || [ "${runs:-0}" -eq 0 ]; then
    echo "fuzz.sh: the fuzzer $target failed (status $status; its log: $log)" >&2
    return 1
  fi
}

# 24576 bytes hold the largest picture of the show (160x128) coded one literal
# byte per pixel, with header and palette; 32768 the built-in show's script.
status=0
fuzz pcx_fuzz tests/pictures/pcx_corpus/*.pcx 24576 || status=1
fuzz script_fuzz tests/script/script_corpus/*.script 32768 || status=1
exit $status
