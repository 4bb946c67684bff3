#!/usr/bin/env bash
# Builds the handheld class's programs (ARMv4T, soft-float, static;
# cmake/armv4t-picolibc.cmake) into build-arm/: sixbit-headless, the
# handheld's own sixbit-handheld (old ABI) and sixbit-handheld-eabi, with
# their test doubles. Given any arguments, it plays sixbit-headless under
# qemu-user's ARMv4T CPU with the asset pack of the native build:
#   scripts/arm-build.sh                                  # build only
#   scripts/arm-build.sh --fixed-fps 60 --until 10 ...    # build, then run
# The asset pack comes from build/ (the native build's assets target, built
# here when missing). Needs gcc-arm-none-eabi, picolibc-arm-none-eabi,
# libstdc++-arm-none-eabi-picolibc and qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-2}

for need in arm-none-eabi-g++:gcc-arm-none-eabi qemu-arm:qemu-user \
            /usr/lib/picolibc/arm-none-eabi/picolibcpp.specs:picolibc-arm-none-eabi \
            /usr/lib/picolibc/arm-none-eabi/lib/release/libstdc++.a:libstdc++-arm-none-eabi-picolibc; do
  what=${need%%:*}
  if ! command -v "$what" >/dev/null && [ ! -f "$what" ]; then
    echo "arm-build: $what is missing (package ${need#*:}; scripts/install-deps.sh --arm installs it)" >&2
    exit 1
  fi
done

# A build folder configured for another cross compiler starts over.
if [ -f build-arm/CMakeCache.txt ] && ! grep -q 'armv4t-picolibc.cmake' build-arm/CMakeCache.txt; then
  rm -rf build-arm
fi
cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/armv4t-picolibc.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
# The headless program, the handheld's (old ABI and EABI) and, where the
# tests are configured, the handheld's against the double of its devices and
# the check of its platform's rules.
targets=(sixbit-headless sixbit-handheld sixbit-handheld-eabi)
for test_program in sixbit-handheld-double sixbit-handheld-eabi-double sixbit-handheld-rules; do
  if grep -q "^$test_program:" build-arm/Makefile; then
    targets+=("$test_program")
  fi
done
cmake --build build-arm -j"$jobs" --target "${targets[@]}" >&2

if [ $# -gt 0 ]; then
  if [ ! -f build/data/.stamp ]; then
    scripts/native-build.sh assets >&2
  fi
  exec qemu-arm -cpu ti925t build-arm/sixbit-headless --no-menu --data build/data "$@"
fi
