#!/usr/bin/env bash
# Sets everything up and runs every test, and runs every script the README
# names at least briefly, so none can rot unseen:
#   - first, in seconds, that every library of a program cross-built for
#     arm64 resolves to an arm64 package (scripts/check-cross-libs.sh), as
#     the arm64 package build at the end needs;
#   - the normal build and an AddressSanitizer + UndefinedBehaviorSanitizer
#     build, each with its own tests; the sanitizer build plays with the
#     band runs on (SIXBIT_BAND_RUNS), as the ARM9 build does;
#   - Release builds of the programs with GCC and with clang;
#   - the program's window on a virtual X display without a window manager
#     (its screenshot key's signs, fullscreen in the middle of the screen);
#   - the PCX reader's fuzzer for a few seconds;
#   - the ARM cross build's frames against the native ones, under qemu, and
#     the ARM build played briefly; the handheld's program against the double
#     of its devices, under qemu, briefly (with the memory card's folder);
#   - the browser build and its tests, and the page served once;
#   - every benchmark, briefly (the ARM one within arm-same-pixels.sh; the
#     arm64 one runs the NEON kernels' checker under qemu first);
#   - ./demo.sh without a display: the contact sheet and a short recording
#     (into out/, as ever);
#   - the Debian packages' check (scripts/package.sh: build, lintian,
#     install, play, purge), for this machine and cross-built for arm64, whose
#     installed program plays the whole show at 7 fps under qemu with the same
#     frames and music as build/'s. The packages' builds leave the tests out
#     (DEB_BUILD_OPTIONS=nocheck): the same tests have just run on both builds
#     (under qemu they take ten minutes more; the README, "On ARM boards and
#     handhelds", has the longer check that runs them).
# Compiler warnings are errors in these builds (SIXBIT_WERROR), never in a
# user's. A step that fails, a missing tool included, fails the run; the run
# goes on so that every failure shows, and ends with the time of each step.
set -euo pipefail
cd "$(dirname "$0")"
began=$SECONDS
scripts/install-deps.sh --tests --cross arm64

jobs=$(nproc 2>/dev/null || echo 2)
export JOBS=$jobs
# A compiler cache for this machine's repeated runs: a build folder made anew
# (another clone or worktree, the package builds, which start from a fresh
# copy of the sources every time) compiles only what differs from a build
# made before. Paths are hashed from the top of the sources and the build
# folder not at all, so every clone on the machine shares the cache.
# Without a folder it can write, the builds go without it.
if command -v ccache >/dev/null; then
  cache=${CCACHE_DIR:-${HOME:-/nonexistent}/.cache/ccache}
  if mkdir -p "$cache" 2>/dev/null && [ -w "$cache" ]; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_DIR=$cache CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  else
    echo "test.sh: building without ccache: $cache cannot be written"
  fi
fi
status=0
timings=()
failures=()
# step NAME COMMAND...: runs one step, noting its time and whether it failed.
step() {
  local name=$1 from=$SECONDS
  shift
  echo "== $name =="
  if ! "$@"; then
    failures+=("$name")
    status=1
  fi
  timings+=("$(printf '%5d s  %s' $((SECONDS - from)) "$name")")
}

# configure_and_build DIR [CMAKE OPTIONS...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DSIXBIT_WERROR=ON "$@" >/dev/null && cmake --build "$dir" -j"$jobs"
}

clang_release_build() {
  CC=clang CXX=clang++ configure_and_build build-clang -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
}

# The page, served as ./web.sh serves it, answers once.
serve_once() {
  local log url pid answer
  log=$(mktemp)
  # In a session of its own, so that the server and anything web.sh is still
  # building end with it, here or on Ctrl+C (a background job ignores the
  # terminal's interrupt).
  setsid ./web.sh --port 0 >"$log" 2>&1 &
  pid=$!
  trap 'kill -- -"$pid" 2>/dev/null; exit 130' INT TERM
  for _ in $(seq 600); do
    url=$(sed -n 's/^The show is at \(http[^ ]*\) .*/\1/p' "$log")
    if [ -n "$url" ] || ! kill -0 "$pid" 2>/dev/null; then
      break
    fi
    sleep 1
  done
  answer=$(python3 -c 'import sys, urllib.request; print(len(urllib.request.urlopen(sys.argv[1] + "index.html", timeout=10).read()))' \
    "${url:-none}" 2>&1) || answer=""
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  trap - INT TERM
  if [ -z "$url" ] || ! [[ $answer =~ ^[0-9]+$ ]] || [ "$answer" -eq 0 ]; then
    cat "$log"
    echo "web.sh: the page was not served (${answer:-no answer})"
    rm -f "$log"
    return 1
  fi
  echo "web.sh served $url: index.html, $answer bytes"
  rm -f "$log"
}

# A cross build's missing runtime shows in seconds here, not after the
# packages' builds at the end.
step "the arm64 packages' libraries resolve (scripts/check-cross-libs.sh)" scripts/check-cross-libs.sh arm64
# The builds the tests need stop the run when they fail.
step "build (RelWithDebInfo)" configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "build with the sanitizers (Debug)" configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug \
  -DSIXBIT_SANITIZE=ON -DSIXBIT_BENCH=OFF -DSIXBIT_BAND_RUNS=ON
[ $status -eq 0 ] || { echo "test.sh: the builds failed"; exit 1; }

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
step "tests (normal build)" ctest --test-dir build -j"$jobs" --output-on-failure
step "tests (sanitizer build)" ctest --test-dir build-asan -j"$jobs" --output-on-failure
step "Release build with GCC" configure_and_build build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
step "Release build with clang" clang_release_build
step "the window on a virtual display (tests/platform/window_test.py)" python3 tests/platform/window_test.py \
  --program build/sixbit --data build/data
step "fuzzing the PCX reader (scripts/fuzz.sh)" scripts/fuzz.sh 5
step "same pixels on the handheld class (ARM cross build under qemu)" scripts/arm-same-pixels.sh
step "the ARM build played under qemu (scripts/arm-build.sh)" scripts/arm-build.sh -nosound --fixed-fps 60 --until 0.5
step "the handheld's program against its devices' double, under qemu (scripts/handheld-check.sh)" \
  scripts/handheld-check.sh --brief
# The browser build (emscripten), tested in headless Chromium: its canvas
# against the native screenshots, real-time play with music, errors shown.
step "browser build and its tests (./web.sh --test)" ./web.sh --test
step "the page served (./web.sh)" serve_once
step "benchmark: micro" scripts/bench.sh micro --benchmark_min_time=0.01
step "benchmark: arm64, after the arm64 kernel checker under qemu" scripts/bench.sh arm64 60 --until 0.5
step "benchmark: x86" scripts/bench.sh x86 build-release --until 1
step "benchmark: recording" scripts/bench.sh recording 1 "1 2"
step "benchmark: web" scripts/bench.sh web --seconds 1 --windows 135 --until 2
step "the demo without a display (./demo.sh)" env -u DISPLAY ./demo.sh --until 2
step "Debian packages" env DEB_BUILD_OPTIONS=nocheck scripts/package.sh
step "Debian packages for arm64, cross-built, played under qemu" env DEB_BUILD_OPTIONS=nocheck \
  scripts/package.sh --arch arm64 --fps 7

echo "== time of each step =="
printf '%s\n' "${timings[@]}"
echo "test.sh: $((SECONDS - began)) s in all"
if [ $status -ne 0 ]; then
  printf 'test.sh: FAILED: %s\n' "${failures[@]}"
fi
exit $status
