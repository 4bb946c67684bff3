#!/usr/bin/env bash
# Checks in seconds, before a cross build of the packages spends minutes,
# that this machine can make ARCH's packages: a small program linked as the
# program is (the C++ runtime, libm, SDL 1.2, libpng), built with ARCH's
# cross compiler, and dpkg-shlibdeps finding for every library it needs the
# ARCH package that holds it, as the package build's dh_shlibdeps will.
#   scripts/check-cross-libs.sh ARCH      (arm64, armhf)
# scripts/install-deps.sh --cross ARCH installs what it looks for.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-}
case "$arch" in
  arm64 | armhf) ;;
  -h | --help) sed -n '2,/^set -/{/^#/p}' "$0" | cut -c3-; exit 0 ;;
  *) echo "check-cross-libs.sh: which architecture? arm64 or armhf" >&2; exit 2 ;;
esac
triplet=$(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_TYPE 2>/dev/null)
for tool in "$triplet-g++" "$triplet-pkg-config" dpkg-shlibdeps; do
  command -v "$tool" >/dev/null ||
    { echo "check-cross-libs.sh: $tool is missing (scripts/install-deps.sh --cross $arch installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debian/probe/usr/bin"
printf 'Source: probe\n\nPackage: probe\nArchitecture: any\n' >"$work/debian/control"
cat >"$work/probe.cpp" <<'EOF'
#include <SDL.h>
#include <png.h>

#include <cmath>
#include <string>

int main(int argc, char**) {
    std::string text(static_cast<std::size_t>(argc), 'x');
    SDL_Init(0);
    return static_cast<int>(std::sin(argc) + static_cast<double>(text.size()) + (png_get_libpng_ver(nullptr) != nullptr));
}
EOF
# shellcheck disable=SC2046  # pkg-config's flags are words
if ! "$triplet-g++" -o "$work/debian/probe/usr/bin/probe" "$work/probe.cpp" \
     $("$triplet-pkg-config" --cflags --libs sdl libpng) >"$work/build.txt" 2>&1; then
  cat "$work/build.txt" >&2
  echo "check-cross-libs.sh: cannot link a program for $arch (scripts/install-deps.sh --cross $arch)" >&2
  exit 1
fi
if ! (cd "$work" && eval "$(dpkg-architecture -a "$arch" -s 2>/dev/null)" &&
      dpkg-shlibdeps -O debian/probe/usr/bin/probe) >"$work/depends.txt" 2>"$work/shlibdeps.txt"; then
  grep -v 'should already be installed' "$work/shlibdeps.txt" >&2 || true
  echo "check-cross-libs.sh: dpkg-shlibdeps cannot resolve the libraries of a program for $arch;" \
       "a package build would fail the same way (scripts/install-deps.sh --cross $arch)" >&2
  exit 1
fi
echo "$arch: every library resolves: $(sed -n 's/^shlibs:Depends=//p' "$work/depends.txt")"
