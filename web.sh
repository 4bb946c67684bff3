#!/usr/bin/env bash
# The show in a browser: builds the WebAssembly program and its page into
# build-web/ (with Debian's emscripten) and serves them on 127.0.0.1.
#   ./web.sh [--port N]    build, then serve and print the URL (Ctrl+C stops)
#   ./web.sh --build-only  build only; the page is build-web/index.html
#   ./web.sh --test        build, then run the browser tests (headless Chromium)
#                          and take the page's pictures into build-web-test/shots
#   ./web.sh --shots       build, then take the page's pictures into docs/
# Installs what is missing first (as root, or through sudo). The page's frame
# rate is one of the benchmarks: scripts/bench.sh web.
set -euo pipefail
cd "$(dirname "$0")"

mode=serve
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) mode=build ;;
    --test) mode=test ;;
    --shots) mode=shots ;;
    --port) port=${2:?--port needs a number}; shift ;;
    -h | --help) sed -n '2,/^set -/{/^#/p}' "$0" | cut -c3-; exit 0 ;;
    *) echo "web.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

if [ "$mode" = test ] || [ "$mode" = shots ]; then
  scripts/install-deps.sh --web --browser
else
  scripts/install-deps.sh --web
fi

# emcc must run on Debian's python3 and find Debian's node modules (acorn),
# whatever else the PATH puts first.
export PATH="/usr/bin:$PATH"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs=$(nproc 2>/dev/null || echo 2)

echo "Building with $(emcc --version | head -1)"

# The asset pack comes from the native build, and so does the native program
# whose screenshots the browser tests compare with.
native_targets=(assets)
[ "$mode" = test ] && native_targets+=(sixbit-headless)
JOBS=$jobs scripts/native-build.sh "${native_targets[@]}"

emcmake cmake -S . -B build-web/cmake -DCMAKE_BUILD_TYPE=Release -DSIXBIT_WITH_SDL=OFF -DSIXBIT_BENCH=OFF \
  -DSIXBIT_WEB_DATA="$PWD/build/data" -DSIXBIT_WEB_SITE="$PWD/build-web" >/dev/null
cmake --build build-web/cmake -j"$jobs" --target web-site

site_files=(index.html page.js inspector.js sixbit.js sixbit.wasm sixbit.data.gz)
echo "The page and its files, in build-web/ (static files; copy them to any web server):"
(cd build-web && du -b "${site_files[@]}" && du -cb "${site_files[@]}" | tail -1)

case "$mode" in
  build) ;;
  test) status=0
        python3 tests/web/browser_test.py --site build-web --native build/sixbit-headless --data build/data \
          --out build-web-test || status=1
        python3 tests/web/inspector_test.py --site build-web --native build/sixbit-headless --data build/data || status=1
        python3 scripts/web/page_shots.py --site build-web --out build-web-test/shots || status=1
        exit $status ;;
  shots) python3 scripts/web/page_shots.py --site build-web --out docs ;;
  serve) exec python3 scripts/web/serve.py --port "$port" build-web ;;
esac
