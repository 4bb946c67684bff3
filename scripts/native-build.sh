#!/usr/bin/env bash
# Builds the targets named in build/, this machine's own RelWithDebInfo build
# (configured when needed): the asset pack, the native programs and tools
# that the cross builds, benchmarks, browser build and package checks use or
# compare with. The build's progress goes to standard output.
#   scripts/native-build.sh TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${JOBS:-2}" --target "$@"
