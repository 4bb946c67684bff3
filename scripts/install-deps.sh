#!/usr/bin/env bash
# Installs the Debian packages sixbit needs, when any of them is missing:
#   - what the build needs: the Build-Depends of debian/control, the one list
#     of it, installed with apt-get build-dep (which reads that field);
#   - the tools that the tests, the packaging check and the demo use beyond
#     the build, listed below;
#   - with --tests, also the tools that only the test suite uses (the cross
#     build, the browser, fuzzing, memory checks, a virtual display);
#   - any package named as an argument.
# When everything is there it only looks (no apt-get update, about a second).
# Otherwise it runs apt-get update once and installs what is missing, as root
# or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

# Tools beyond the build: the compilers and the packaging tools
# (dpkg-checkbuilddeps, dpkg-buildpackage, lintian), the benchmark library
# (never part of the package's build), the manual page and desktop entry
# checkers, and ffmpeg and ImageMagick for recording and the contact sheet.
tools=(
  build-essential dpkg-dev debhelper lintian
  libbenchmark-dev
  man-db desktop-file-utils
  ffmpeg imagemagick
)

# Tools only the test suite uses: a cross build run under emulation, browser
# tests, fuzzing, memory checks and tests under a virtual display. They are
# not build dependencies of the package, and playing the show needs none.
test_tools=(
  qemu-user gcc-arm-none-eabi picolibc-arm-none-eabi libstdc++-arm-none-eabi-picolibc
  emscripten chromium
  clang libclang-rt-14-dev
  valgrind
  xvfb
)
other_work=()
for arg in "$@"; do
  if [ "$arg" = --tests ]; then
    other_work+=("${test_tools[@]}")
  else
    other_work+=("$arg")
  fi
done

missing=()
for p in "${tools[@]}" ${other_work[@]+"${other_work[@]}"}; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || missing+=("$p")
done
build_deps_met=false
if command -v dpkg-checkbuilddeps >/dev/null 2>&1 && dpkg-checkbuilddeps debian/control 2>/dev/null; then
  build_deps_met=true
fi
[ ${#missing[@]} -eq 0 ] && $build_deps_met && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Missing packages and neither root nor sudo to install them:" >&2
  [ ${#missing[@]} -eq 0 ] || echo "  ${missing[*]}" >&2
  $build_deps_met || echo "  the build dependencies in debian/control (dpkg-checkbuilddeps lists them)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt_get=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)
"${apt_get[@]}" update
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
fi
if ! $build_deps_met; then
  echo "Installing the build dependencies of debian/control"
  "${apt_get[@]}" build-dep -y --no-install-recommends ./
fi
