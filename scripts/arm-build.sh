#!/usr/bin/env bash
# Builds sixbit-headless for the handheld class (ARMv4T, soft-float, static;
# cmake/arm-linux-gnueabi.cmake) into build-arm/ and, given any arguments,
# plays it under qemu-user with the asset pack of the native build:
#   scripts/arm-build.sh                                  # build only
#   scripts/arm-build.sh --fixed-fps 60 --until 10 ...    # build, then run
# The asset pack comes from build/ (the native build's assets target, built
# here when missing). Needs g++-arm-linux-gnueabi and qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-2}

for tool in arm-linux-gnueabi-g++ qemu-arm; do
  command -v "$tool" >/dev/null || { echo "arm-build: $tool is missing (g++-arm-linux-gnueabi, qemu-user)" >&2; exit 1; }
done

cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-arm -j"$jobs" --target sixbit-headless >&2

if [ $# -gt 0 ]; then
  if [ ! -f build/data/.stamp ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$jobs" --target assets >&2
  fi
  exec qemu-arm -cpu arm926 build-arm/sixbit-headless --no-menu --data build/data "$@"
fi
