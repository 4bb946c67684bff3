#!/usr/bin/env bash
# The benchmarks, behind one entry:
#   scripts/bench.sh micro [Google Benchmark options]
#       each effect's render beside a memcpy baseline, the present and the
#       seeks, in wall time (build/sixbit_bench, Google Benchmark)
#   scripts/bench.sh arm [fps] [program options...]
#       the ARMv4T build's instructions per frame, per scene and per effect,
#       under qemu-arm with our instruction counter (scripts/bench/arm.sh)
#   scripts/bench.sh arm64 [fps] [program options...]
#       the arm64 build's instructions per frame, per scene and per effect,
#       under qemu-aarch64 with the same counter, after the kernel checker
#       (scripts/bench/arm64.sh; KERNELS=plain counts the plain references)
#   scripts/bench.sh x86 [build-dir] [program options...]
#       the native Release build's instructions per frame, with callgrind
#       (scripts/bench/x86.sh)
#   scripts/bench.sh recording [seconds] [scales]
#       recordings at each scale: wall time, peak memory, PSNR against the
#       screenshot (scripts/bench/recording.sh)
#   scripts/bench.sh web [--seconds S] [--windows T1,T2,...] [--until S] [--inspector]
#       the frame rate the browser build holds in headless Chromium, and its
#       unpaced rate on the fixed step (scripts/web/frame_rate.py); with
#       --inspector, with the inspector open, and what it costs a frame
# Each builds what it measures first; options such as --until 20 shorten a run.
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-}
shift $(( $# > 0 ? 1 : 0 ))
case "$kind" in
  micro)
    scripts/install-deps.sh
    scripts/native-build.sh sixbit_bench assets >&2
    exec build/sixbit_bench "$@"
    ;;
  arm)
    scripts/install-deps.sh --arm
    exec scripts/bench/arm.sh "$@"
    ;;
  arm64)
    scripts/install-deps.sh --arm --cross arm64
    exec scripts/bench/arm64.sh "$@"
    ;;
  x86)
    scripts/install-deps.sh --bench
    exec scripts/bench/x86.sh "$@"
    ;;
  recording)
    scripts/install-deps.sh
    scripts/native-build.sh sixbit sixbit-headless assets >&2
    exec scripts/bench/recording.sh "$@"
    ;;
  web)
    scripts/install-deps.sh --web --browser
    ./web.sh --build-only >&2
    exec python3 scripts/web/frame_rate.py --site build-web "$@"
    ;;
  -h | --help)
    sed -n '2,/^set -/{/^#/p}' "$0" | cut -c3-
    ;;
  *)
    echo "bench.sh: say which benchmark: micro, arm, arm64, x86, recording or web (see --help)" >&2
    exit 2
    ;;
esac
