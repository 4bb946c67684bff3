#!/usr/bin/env bash
# Counts the guest instructions of the arm64 build (64-bit ARM, the kernels'
# NEON shapes) playing the show under qemu-aarch64, with our qemu plugin
# (tools/insn-counter), which counts instructions only there; prints per-frame
# average, median and maximum, per-scene means, per-effect costs and the
# functions that cost most:
#   scripts/bench.sh arm64 [fps] [program options...]
# The rate defaults to 60; options such as --until 20 are passed to the
# program. KERNELS=plain counts a build of the plain references instead, for
# comparing. First the kernel checker (tests/kernels) runs under qemu-aarch64:
# the shapes counted are the ones held to their references. The program is
# linked statically, so that the addresses of its symbols (and of the C
# library's) are those it runs at. The build goes to
# build-arm64-count/ (build-arm64-count-plain/), the raw counts to its
# insn-counts.txt. The whole show at 60 fps takes about five minutes.
set -euo pipefail
cd "$(dirname "$0")/../.."
fps=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
jobs=${JOBS:-2}
kernels=${KERNELS:-}
case "$kernels" in
  "") dir=build-arm64-count ;;
  plain) dir=build-arm64-count-plain ;;
  *) echo "bench.sh arm64: KERNELS is empty or plain, not $kernels" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSIXBIT_KERNELS="$kernels" -DCMAKE_EXE_LINKER_FLAGS=-static -DSIXBIT_WITH_SDL=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON >/dev/null
cmake --build "$dir" -j"$jobs" --target sixbit-headless sixbit-kernel-check >&2
if ! qemu-aarch64 "$dir/sixbit-kernel-check" > "$dir/kernel-check.txt" 2>&1; then
  tail -n 30 "$dir/kernel-check.txt" >&2
  echo "bench.sh arm64: the kernel checker failed under qemu-aarch64 ($dir/kernel-check.txt)" >&2
  exit 1
fi
echo "kernel checker under qemu-aarch64: $(grep -c '^\[       OK' "$dir/kernel-check.txt") tests passed"
scripts/native-build.sh sixbit-insn-counter assets >&2

program=$dir/sixbit-headless
symbols=$dir/insn-symbols.txt
counts=$dir/insn-counts.txt

scripts/bench/insn-symbols.sh aarch64-linux-gnu-nm "$program" > "$symbols"

qemu-aarch64 -plugin "build/sixbit-insn-counter.so,symbols=$symbols,out=$counts" \
  "$program" --fixed-fps "$fps" --no-menu --data build/data "$@" > /dev/null

median() { awk '$1 == "frame" { print $3 }' "$counts" | sort -n |
  awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2); else print 0 }'; }
awk -v fps="$fps" -v median="$(median)" -v kernels="${kernels:-NEON}" "$(< scripts/bench/scenes.awk)"'
  function m(x) { return sprintf("%.3f M", x / 1e6) }
  function k(x) { return sprintf("%.1f k", x / 1e3) }
  $1 == "frame" {
    n++; sum += $3; maths += $5
    if ($3 > max) { max = $3; max_frame = $2 }
    t = int($2 * 1000 / fps) / 1000
    for (s = 1; s <= scenes; s++) if (t >= from[s] && t < to[s]) {
      scene_n[s]++; scene_sum[s] += $3
      if ($3 > scene_max[s]) scene_max[s] = $3
    }
  }
  $1 == "section" { sec[++sections] = sprintf("  %-24s %6d %10s %10s", $2, $3, k($4 / $3), k($5)) }
  $1 == "total" { before = $5 }
  END {
    if (n == 0) { print "bench.sh arm64: no frame counted" > "/dev/stderr"; exit 1 }
    printf "arm64 under qemu-aarch64 (kernels: %s), %d frames at %d fps (start-up before the first frame: %s instructions)\n", kernels, n, fps, m(before)
    printf "instructions per frame: average %s, median %s, maximum %s (%s)\n", m(sum / n), m(median), m(max), at(max_frame)
    printf "maths library: %.1f %% of frame instructions\n", 100 * maths / sum
    print "per scene: instructions (mean, maximum)"
    for (s = 1; s <= scenes; s++) if (scene_n[s] > 0) printf "  %3d-%3d s  %-28s %s  %s\n", from[s], (s < scenes ? to[s] : 185), names[s], m(scene_sum[s] / scene_n[s]), m(scene_max[s])
    print "per effect render: calls, instructions per call (mean, maximum)"
    for (i = 1; i <= sections; i++) print sec[i]
  }' "$counts"

echo "most instructions in frames, by function (share, instructions a frame):"
read -r total frames < <(awk '$1 == "frame" { total += $3; n++ } END { printf "%.0f %d\n", total, n }' "$counts")
awk '$1 == "function" { print $3, $2 }' "$counts" | sort -rn | awk 'NR <= 20' |
  awk -v total="$total" -v frames="$frames" '{ printf "  %5.1f %%  %10.0f  %s\n", 100 * $1 / total, $1 / frames, $2 }'
