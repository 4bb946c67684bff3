#!/usr/bin/env bash
# Installs the Debian packages sixbit needs, when any of them is missing:
#   scripts/install-deps.sh [--web] [--browser] [--window] [--fuzz] [--arm] [--bench] [--tests] [--cross ARCH]
# Always what the build needs (the Build-Depends of debian/control, the one
# list of it, installed with apt-get build-dep) and the tools that playing,
# recording, the contact sheet and the packaging check use. The flags add:
#   --web      the browser build: emscripten (with its node modules), python3
#   --browser  headless Chromium, for the browser tests and the page's benchmark
#   --window   a virtual X display (Xvfb) and xdotool's key presses, for the
#              window's tests (tests/platform/window_test.py)
#   --fuzz     clang and its libFuzzer runtime (scripts/fuzz.sh)
#   --arm      the handheld-class cross build and qemu-user to run it, with
#              GoogleTest's sources for its kernel checker
#   --bench    valgrind, for the x86-64 instruction counts
#   --tests    all of the above and ccache: what ./test.sh runs (with --cross
#              arm64)
#   --cross ARCH  cross-building the Debian packages for ARCH (arm64, armhf):
#              ARCH added to dpkg's architectures, crossbuild-essential-ARCH
#              with ARCH's C++ runtime (libstdc++6:ARCH, which the package
#              build's dpkg-shlibdeps needs; scripts/check-cross-libs.sh
#              checks it), the Build-Depends for ARCH (apt-get build-dep -a ARCH) and
#              qemu-user-binfmt, with its format for ARCH registered so that
#              this machine runs ARCH's programs
# When everything is there it only looks (no apt-get update, about a second).
# Otherwise it runs apt-get update once and installs what is missing, as root
# or through sudo. A package installation that was interrupted earlier (dpkg
# says so) is finished first.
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
window=(xvfb xdotool)
fuzz=(clang libclang-rt-14-dev)
arm=(qemu-user gcc-arm-none-eabi picolibc-arm-none-eabi libstdc++-arm-none-eabi-picolibc googletest)
bench=(valgrind)
cross=()
while [ $# -gt 0 ]; do
  case "$1" in
    --web) packages+=("${web[@]}") ;;
    --browser) packages+=("${browser[@]}") ;;
    --window) packages+=("${window[@]}") ;;
    --fuzz) packages+=("${fuzz[@]}") ;;
    --arm) packages+=("${arm[@]}") ;;
    --bench) packages+=("${bench[@]}") ;;
    --tests) packages+=("${web[@]}" "${browser[@]}" "${window[@]}" "${fuzz[@]}" "${arm[@]}" "${bench[@]}" ccache) ;;
    --cross)
      case "${2:-}" in
        arm64 | armhf) ;;
        *) echo "install-deps.sh: --cross needs an architecture: arm64 or armhf" >&2; exit 2 ;;
      esac
      cross+=("$2")
      # The C++ runtime for ARCH beside the cross compiler's own copy: the
      # package build's dpkg-shlibdeps finds libstdc++.so.6 only through an
      # ARCH package (what a Debian cross build takes as build-essential,
      # like libc6-dev:ARCH, and so names in no Build-Depends).
      packages+=("crossbuild-essential-$2" "libstdc++6:$2" qemu-user-binfmt)
      shift ;;
    -h | --help) sed -n '2,/^set -/{/^#/p}' "$0" | cut -c3-; exit 0 ;;
    *) echo "install-deps.sh: unknown flag $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

missing=()
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || missing+=("$p")
done
build_deps_met=false
if command -v dpkg-checkbuilddeps >/dev/null 2>&1 && dpkg-checkbuilddeps debian/control 2>/dev/null; then
  build_deps_met=true
fi
cross_unmet=()
unregistered=()
for arch in ${cross[@]+"${cross[@]}"}; do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch" ||
     ! dpkg-checkbuilddeps -a "$arch" debian/control 2>/dev/null; then
    cross_unmet+=("$arch")
  fi
  qemu=$(qemu_of "$arch")
  binfmt_on "$qemu" || unregistered+=("$qemu")
done
installed=false
[ ${#missing[@]} -eq 0 ] && $build_deps_met && [ ${#cross_unmet[@]} -eq 0 ] && installed=true
$installed && [ ${#unregistered[@]} -eq 0 ] && exit 0

if ! $have_root; then
  echo "Missing:" >&2
  [ ${#missing[@]} -eq 0 ] || echo "  ${missing[*]}" >&2
  $build_deps_met || echo "  the build dependencies in debian/control (dpkg-checkbuilddeps lists them)" >&2
  [ ${#cross_unmet[@]} -eq 0 ] || echo "  the build dependencies for ${cross_unmet[*]}" >&2
  [ ${#unregistered[@]} -eq 0 ] || echo "  the qemu formats to register: ${unregistered[*]}" >&2
fi
need_root "installing them"

# The kernel runs a foreign program through qemu once its format is
# registered. qemu-user-binfmt's postinst does that through systemd or
# binfmt-support; on a machine running neither (a container), it is done here.
register_formats() {
  for qemu in ${unregistered[@]+"${unregistered[@]}"}; do
    binfmt_on "$qemu" && continue
    if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
      as_root mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || true
    fi
    if [ -e "/proc/sys/fs/binfmt_misc/qemu-$qemu" ]; then
      echo 1 | as_root tee "/proc/sys/fs/binfmt_misc/qemu-$qemu" >/dev/null || true
    else
      as_root /usr/lib/systemd/systemd-binfmt "/usr/lib/binfmt.d/qemu-$qemu.conf" 2>/dev/null ||
        as_root update-binfmts --enable "qemu-$qemu" 2>/dev/null || true
    fi
    if ! binfmt_on "$qemu"; then
      # A container may not be let near the kernel's formats. The programs
      # then run only when qemu is named (scripts/package.sh does that); a
      # package build with its tests says that it cannot run them.
      echo "install-deps.sh: cannot register qemu-$qemu with the kernel (binfmt_misc): this machine runs" \
           "its programs only through qemu-$qemu by name" >&2
    fi
  done
}
if $installed; then
  register_formats
  exit 0
fi

# An installation that stopped half-way (a killed apt-get, a machine that went
# down) leaves dpkg refusing every other until it is finished.
finish_interrupted_dpkg
for arch in ${cross_unmet[@]+"${cross_unmet[@]}"}; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || as_root dpkg --add-architecture "$arch"
done
apt_get update
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_get install -y --no-install-recommends "${missing[@]}"
fi
if ! $build_deps_met; then
  echo "Installing the build dependencies of debian/control"
  apt_get build-dep -y --no-install-recommends ./
fi
# After the build machine's own, so that the host's libraries come in beside
# them (the same versions) and replace none of them.
for arch in ${cross_unmet[@]+"${cross_unmet[@]}"}; do
  echo "Installing the build dependencies of debian/control for $arch"
  apt_get build-dep -y --no-install-recommends -a "$arch" ./
done
register_formats
