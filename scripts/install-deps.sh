#!/usr/bin/env bash
# Installs the Debian packages sixbit needs, when any of them is missing:
#   scripts/install-deps.sh [--web] [--browser] [--fuzz] [--arm] [--bench] [--tests]
# Always what the build needs (the Build-Depends of debian/control, the one
# list of it, installed with apt-get build-dep) and the tools that playing,
# recording, the contact sheet and the packaging check use. The flags add:
#   --web      the browser build: emscripten (with its node modules), python3
#   --browser  headless Chromium, for the browser tests and the page's benchmark
#   --fuzz     clang and its libFuzzer runtime (scripts/fuzz.sh)
#   --arm      the handheld-class cross build and qemu-user to run it, with
#              GoogleTest's sources for its assembly rows' test
#   --bench    valgrind, for the x86-64 instruction counts
#   --tests    all of the above and a virtual display: what ./test.sh runs
# When everything is there it only looks (no apt-get update, about a second).
# Otherwise it runs apt-get update once and installs what is missing, as root
# or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/root.sh

# Tools beyond the build: the compilers and the packaging tools
# (dpkg-checkbuilddeps, dpkg-buildpackage, lintian), the benchmark library
# (never part of the package's build), the manual page and desktop entry
# checkers, and ffmpeg and ImageMagick for recording and the contact sheet.
packages=(
  build-essential dpkg-dev debhelper lintian
  libbenchmark-dev
  man-db desktop-file-utils
  ffmpeg imagemagick
)
web=(emscripten python3 gzip)
browser=(chromium)
fuzz=(clang libclang-rt-14-dev)
arm=(qemu-user gcc-arm-none-eabi picolibc-arm-none-eabi libstdc++-arm-none-eabi-picolibc googletest)
bench=(valgrind)
for flag in "$@"; do
  case "$flag" in
    --web) packages+=("${web[@]}") ;;
    --browser) packages+=("${browser[@]}") ;;
    --fuzz) packages+=("${fuzz[@]}") ;;
    --arm) packages+=("${arm[@]}") ;;
    --bench) packages+=("${bench[@]}") ;;
    --tests) packages+=("${web[@]}" "${browser[@]}" "${fuzz[@]}" "${arm[@]}" "${bench[@]}" xvfb) ;;
    -h | --help) sed -n '2,16p' "$0" | cut -c3-; exit 0 ;;
    *) echo "install-deps.sh: unknown flag $flag (see --help)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || missing+=("$p")
done
build_deps_met=false
if command -v dpkg-checkbuilddeps >/dev/null 2>&1 && dpkg-checkbuilddeps debian/control 2>/dev/null; then
  build_deps_met=true
fi
[ ${#missing[@]} -eq 0 ] && $build_deps_met && exit 0

if ! $have_root; then
  echo "Missing packages:" >&2
  [ ${#missing[@]} -eq 0 ] || echo "  ${missing[*]}" >&2
  $build_deps_met || echo "  the build dependencies in debian/control (dpkg-checkbuilddeps lists them)" >&2
fi
need_root "installing them"
"${apt_get[@]}" update
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
fi
if ! $build_deps_met; then
  echo "Installing the build dependencies of debian/control"
  "${apt_get[@]}" build-dep -y --no-install-recommends ./
fi
