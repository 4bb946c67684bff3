#!/usr/bin/env bash
# Sets everything up and runs every test: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build, each with its own tests,
# and then the Debian packages' check (scripts/package.sh: build, lintian,
# install, play, purge), for this machine and cross-built for arm64, whose
# installed program plays the whole show at 7 fps under qemu with the same
# frames and music as build/'s. The packages' builds leave the tests out
# (DEB_BUILD_OPTIONS=nocheck): the same tests have just run on both builds
# (under qemu they take ten minutes more; README, "On ARM boards and
# handhelds", has the longer check that runs them).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests --cross arm64

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSIXBIT_SANITIZE=ON -DSIXBIT_BENCH=OFF
cmake --build build-asan -j"$jobs"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
echo "== tests (normal build) =="
ctest --test-dir build -j"$jobs" --output-on-failure || status=1
echo "== tests (sanitizer build) =="
ctest --test-dir build-asan -j"$jobs" --output-on-failure || status=1
echo "== same pixels on the handheld class (ARM cross build under qemu) =="
scripts/arm-same-pixels.sh || status=1

# The browser build (emscripten), tested in headless Chromium: its canvas
# against the native screenshots, real-time play with music, errors shown.
echo "== browser build and its tests (./web.sh --test) =="
./web.sh --test || status=1
echo "== Debian packages =="
DEB_BUILD_OPTIONS=nocheck scripts/package.sh || status=1
echo "== Debian packages for arm64, cross-built, played under qemu =="
DEB_BUILD_OPTIONS=nocheck scripts/package.sh --arch arm64 --fps 7 || status=1
exit $status
