#!/usr/bin/env bash
# Installs the Debian packages the browser build needs, when any of them is
# missing: emscripten (with its node modules) and Debian's python3 to build;
# with --browser, chromium to test and benchmark the page. The installing
# itself is install-deps.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(emscripten python3 gzip)
if [ "${1:-}" = "--browser" ]; then
  packages+=(chromium)
fi
exec scripts/install-deps.sh "${packages[@]}"
