#!/usr/bin/env bash
# Checks the layering: every include runs downward (kernels < core <
# pictures < effects < script; platforms see only core and other platform
# code), SDL and libpng appear only in their own platform folders, and the
# built engine libraries and the headless program reference no SDL symbol.
#   scripts/check-layers.sh [build-dir]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
status=0

allowed() {
  case "$1" in
    kernels) echo "kernels" ;;
    core) echo "kernels core" ;;
    pictures) echo "kernels core pictures" ;;
    effects) echo "kernels core pictures effects" ;;
    script) echo "kernels core pictures effects script" ;;
    platform) echo "core platform" ;;
    app) echo "kernels core pictures effects script platform app" ;;
  esac
}

for layer in kernels core pictures effects script platform app; do
  ok=$(allowed "$layer")
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    if [[ " $ok " != *" $target "* ]]; then
      echo "layering: $file includes $target/ from $layer/"
      status=1
    fi
  done < <(grep -rnE '^#include "[a-z_]+/' "src/$layer" --include='*.cpp' --include='*.h')
done

if grep -rnE '#include <(SDL|png)' src --include='*.cpp' --include='*.h' |
   grep -vE '^src/platform/(sdl/[^:]+:[0-9]+:#include <SDL|png/[^:]+:[0-9]+:#include <png)'; then
  echo "layering: SDL or libpng included outside its platform folder"
  status=1
fi

for lib in kernels core pictures effects script; do
  archive="$build/src/libsixbit_$lib.a"
  [ "$lib" = kernels ] && archive="$build/src/kernels/libsixbit_kernels.a"
  [ -f "$archive" ] || { echo "layering: $archive not built"; status=1; continue; }
  if nm -u "$archive" 2>/dev/null | grep -qE '\b(SDL_|png_)'; then
    echo "layering: $archive references SDL or libpng:"
    nm -u "$archive" | grep -E '\b(SDL_|png_)' | sort -u | head
    status=1
  fi
done
if [ -f "$build/sixbit-headless" ]; then
  if nm -u "$build/sixbit-headless" 2>/dev/null | grep -q 'SDL_' || readelf -d "$build/sixbit-headless" | grep -q 'libSDL'; then
    echo "layering: sixbit-headless needs SDL"
    status=1
  fi
fi
[ $status -eq 0 ] && echo "layers hold"
exit $status
