#!/usr/bin/env bash
# Installs the Debian packages sixbit needs, when any of them is missing:
#   - what the build needs: the Build-Depends of debian/control, the one list
#     of it, installed with apt-get build-dep (which reads that field);
#   - the tools that the tests, the packaging check and the demo use beyond
#     the build, listed below;
#   - with --tests, also the tools that only the test suite uses (the cross
#     build, the browser, fuzzing, memory checks, a virtual display);
#   - with --cross ARCH (arm64, armhf), what cross-building the Debian
#     packages for ARCH needs: ARCH added to dpkg's architectures,
#     crossbuild-essential-ARCH, the Build-Depends for ARCH (apt-get build-dep
#     -a ARCH) and qemu-user-binfmt, with its format for ARCH registered so
#     that this machine runs ARCH's programs (the package's tests, the
#     installed program);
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
  qemu-user g++-arm-linux-gnueabi
  emscripten chromium
  clang libclang-rt-14-dev
  valgrind
  xvfb
)
other_work=()
cross=()
while [ $# -gt 0 ]; do
  case $1 in
    --tests) other_work+=("${test_tools[@]}") ;;
    --cross)
      [ $# -ge 2 ] || { echo "install-deps.sh: --cross needs an architecture (arm64, armhf)" >&2; exit 2; }
      cross+=("$2")
      other_work+=("crossbuild-essential-$2" qemu-user-binfmt)
      shift ;;
    *) other_work+=("$1") ;;
  esac
  shift
done

missing=()
for p in "${tools[@]}" ${other_work[@]+"${other_work[@]}"}; do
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
  # qemu's name for the architecture, as in qemu-user-binfmt's formats.
  case $arch in
    arm64) qemu=aarch64 ;;
    armhf | armel) qemu=arm ;;
    *) qemu=$arch ;;
  esac
  [ "$(head -n 1 "/proc/sys/fs/binfmt_misc/qemu-$qemu" 2>/dev/null)" = enabled ] || unregistered+=("$qemu")
done
installed=false
[ ${#missing[@]} -eq 0 ] && $build_deps_met && [ ${#cross_unmet[@]} -eq 0 ] && installed=true
$installed && [ ${#unregistered[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Missing packages and neither root nor sudo to install them:" >&2
  [ ${#missing[@]} -eq 0 ] || echo "  ${missing[*]}" >&2
  $build_deps_met || echo "  the build dependencies in debian/control (dpkg-checkbuilddeps lists them)" >&2
  [ ${#cross_unmet[@]} -eq 0 ] || echo "  the build dependencies for ${cross_unmet[*]}" >&2
  [ ${#unregistered[@]} -eq 0 ] || echo "  the qemu formats to register: ${unregistered[*]}" >&2
  exit 1
fi
# The kernel runs a foreign program through qemu once its format is
# registered. qemu-user-binfmt's postinst does that through systemd or
# binfmt-support; on a machine running neither (a container), it is done here.
register_formats() {
  for qemu in ${unregistered[@]+"${unregistered[@]}"}; do
    [ "$(head -n 1 "/proc/sys/fs/binfmt_misc/qemu-$qemu" 2>/dev/null)" = enabled ] && continue
    if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
      "${sudo[@]}" mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || true
    fi
    if [ -e "/proc/sys/fs/binfmt_misc/qemu-$qemu" ]; then
      echo 1 | "${sudo[@]}" tee "/proc/sys/fs/binfmt_misc/qemu-$qemu" >/dev/null || true
    else
      "${sudo[@]}" /usr/lib/systemd/systemd-binfmt "/usr/lib/binfmt.d/qemu-$qemu.conf" 2>/dev/null ||
        "${sudo[@]}" update-binfmts --enable "qemu-$qemu" 2>/dev/null || true
    fi
    if [ "$(head -n 1 "/proc/sys/fs/binfmt_misc/qemu-$qemu" 2>/dev/null)" != enabled ]; then
      echo "install-deps.sh: cannot register qemu-$qemu with the kernel (binfmt_misc), so its programs cannot" \
           "run here" >&2
      exit 1
    fi
  done
}
if $installed; then
  register_formats
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
apt_get=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)
for arch in ${cross_unmet[@]+"${cross_unmet[@]}"}; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || "${sudo[@]}" dpkg --add-architecture "$arch"
done
"${apt_get[@]}" update
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
fi
if ! $build_deps_met; then
  echo "Installing the build dependencies of debian/control"
  "${apt_get[@]}" build-dep -y --no-install-recommends ./
fi
# After the build machine's own, so that the host's libraries come in beside
# them (the same versions) and replace none of them.
for arch in ${cross_unmet[@]+"${cross_unmet[@]}"}; do
  echo "Installing the build dependencies of debian/control for $arch"
  "${apt_get[@]}" build-dep -y --no-install-recommends -a "$arch" ./
done
register_formats
