#!/usr/bin/env bash
# The handheld-class build gives the same pixels: plays the show with the
# ARMv4T soft-float build under qemu-arm and with the native build, both on the
# fixed-step clock, and compares the hash of every frame and of the music.
#   - the whole show at 2 and at 7 frames per second;
#   - 60 frames per second around the 3D plane's first entries (each builds
#     its angle tables), the end of the plane with the start of the second
#     swarm, the first swarm, and the second swarm's busiest seconds;
#   - and first the kernel checker (tests/kernels), run under qemu-arm.
# Skips, saying so, only when qemu-arm or the cross compiler is missing.
# Expects the native build in build/ (sixbit-headless and the asset pack).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in arm-linux-gnueabi-g++ qemu-arm; do
  if ! command -v "$tool" >/dev/null; then
    echo "arm-same-pixels: SKIPPED: $tool is missing (scripts/install-deps.sh installs g++-arm-linux-gnueabi and qemu-user)"
    exit 0
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! scripts/arm-build.sh > "$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "arm-same-pixels: 0 passed, 1 failed (the cross build failed)"
  exit 1
fi
native=build/sixbit-headless
arm=(qemu-arm -cpu arm926 build-arm/sixbit-headless)

# "frame k time hash" lines and the music line of one run.
hashes() {
  "$@" --no-menu --data build/data --frame-hashes - | grep -E '^(frame|music) ' || true
}

passed=0
failed=0
check() {
  local name=$1
  shift
  hashes "$native" "$@" > "$work/native.txt"
  hashes "${arm[@]}" "$@" > "$work/arm.txt"
  local frames
  frames=$(grep -c '^frame' "$work/native.txt" || true)
  if [ "$frames" -gt 0 ] && cmp -s "$work/native.txt" "$work/arm.txt"; then
    echo "ok: $name ($frames frames identical)"
    passed=$((passed + 1))
  else
    echo "FAILED: $name: the ARM build's frames differ from the native build's; first differences:"
    diff "$work/native.txt" "$work/arm.txt" | head -n 6 || true
    failed=$((failed + 1))
  fi
}

# The ARM kernels against their references, when GoogleTest's sources were
# there to build the checker (package googletest).
if grep -q sixbit-kernel-check build-arm/Makefile 2>/dev/null; then
  if cmake --build build-arm -j"${JOBS:-2}" --target sixbit-kernel-check > "$work/rows.log" 2>&1 &&
     qemu-arm -cpu arm926 build-arm/sixbit-kernel-check > "$work/rows.txt" 2>&1; then
    echo "ok: kernel checker ($(grep -c '^\[       OK' "$work/rows.txt") tests)"
    passed=$((passed + 1))
  else
    cat "$work/rows.log" "$work/rows.txt" 2>/dev/null | tail -n 30
    echo "FAILED: kernel checker"
    failed=$((failed + 1))
  fi
else
  echo "arm-same-pixels: the kernel checker was not configured (package googletest missing)"
fi

check "whole show at 2 fps" --fixed-fps 2
check "whole show at 7 fps" --fixed-fps 7
check "3D plane entries, 134-140 s at 60 fps" --fixed-fps 60 --start 134 --until 140
check "plane end and second swarm, 153.5-157 s at 60 fps" --fixed-fps 60 --start 153.5 --until 157
check "first swarm, 70.5-72.5 s at 60 fps" --fixed-fps 60 --start 70.5 --until 72.5
check "second swarm at its busiest, 165-167 s at 60 fps" --fixed-fps 60 --start 165 --until 167

echo "arm-same-pixels: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
