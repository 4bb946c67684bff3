#!/usr/bin/env bash
# Counts the guest instructions of the handheld-class build (ARMv4T,
# soft-float) playing the show under qemu-arm, with our qemu plugin
# (tools/insn-counter), and prints per-frame average, median and maximum, the
# frames over the handheld's budget, per-scene means, per-effect costs and the
# functions that cost most:
#   scripts/arm-bench.sh [fps] [program options...]
# The rate defaults to 60; options such as --until 20 are passed to the
# program. Frame k is taken to play at floor(k x 1000 / fps) ms, so runs that
# use --start are reported from 0. The raw counts stay in build-arm/insn-counts.txt.
#
# The budget: 3.3 M cycles a frame is 60 fps on a 200 MHz ARM9; at 1.5
# cycles per instruction that is 2.2 M instructions.
set -euo pipefail
cd "$(dirname "$0")/.."
fps=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
jobs=${JOBS:-2}

scripts/arm-build.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target sixbit-insn-counter assets >&2

program=build-arm/sixbit-headless
symbols=build-arm/insn-symbols.txt
counts=build-arm/insn-counts.txt

# The counter's symbol list: every function with its kind (see the plugin).
arm-linux-gnueabi-nm -S --defined-only "$program" | awk 'NF == 4 && $3 ~ /^[tTwW]$/ { print $1, $2, $4 }' > "$symbols.raw"
cut -d' ' -f3 "$symbols.raw" | c++filt -p | tr ' ' '_' > "$symbols.names"
paste -d' ' "$symbols.raw" "$symbols.names" | awk '
  {
    mangled = $3; name = $4; kind = "f"
    if (mangled ~ /^__(aeabi_(f|d|cf|cd|i2f|i2d|ui2f|ui2d|l2f|l2d|ul2f|ul2d)|(add|sub|mul|div|neg|cmp|eq|ne|lt|le|gt|ge|unord)(sf|df)[23]|fix(uns)?(sf|df)(si|di)|float(un)?(si|di)(sf|df)|extendsfdf2|truncdfsf2)/) kind = "s"
    else if (name ~ /^(__)?(sin|cos|sinf|cosf|sincos|sincosf|__sin|__cos|__sinf|__cosf|do_sin|do_cos|do_sincos|reduce_sincos|__branred|__mpsin|__mpcos|__docos|__dubsin|__kernel_.*|__ieee754_.*|__rem_pio2.*)$/) kind = "m"
    if (name == "player_step") kind = "frame"
    else if (name == "profile_start") kind = "start"
    else if (name == "profile_stop") kind = "stop"
    else if (name ~ /_render$/ && name != "music_render") kind = "render"
    print $1, $2, kind, name
  }' > "$symbols"
rm -f "$symbols.raw" "$symbols.names"

qemu-arm -cpu arm926 -plugin "build/sixbit-insn-counter.so,symbols=$symbols,out=$counts" \
  "$program" --fixed-fps "$fps" --no-menu --data build/data "$@" > /dev/null

median=$(awk '$1 == "frame" { print $3 }' "$counts" | sort -n |
  awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
awk -v fps="$fps" -v median="${median:-0}" '
  function m(x) { return sprintf("%.2f M", x / 1e6) }
  $1 == "frame" {
    n++; v[n] = $3; sum += $3; soft += $4; maths += $5
    if ($3 > max) { max = $3; max_frame = $2 }
    if ($3 > 2200000) over_budget++
    if ($3 > 3300000) over_cycles++
    t = int($2 * 1000 / fps) / 1000
    for (s = 1; s <= scenes; s++) if (t >= from[s] && t < to[s]) { scene_sum[s] += $3; scene_n[s]++; if ($3 > scene_max[s]) scene_max[s] = $3 }
  }
  $1 == "section" { sec[++sections] = sprintf("  %-24s %6d calls %10.0f per call %10.0f at most %5.1f %% soft-float", $2, $3, $4 / $3, $5, 100 * $6 / $4) }
  $1 == "total" { before = $5 }
  BEGIN {
    split("0 20 45 70 95 120 135 155 180", edges, " ")
    split("Twirls|Wobbles and credits|Scroller and zoomrotator|First swarm|Ripples and text scrollers|Second zoomrotator|3D plane|Second swarm and wobbles|Closing pictures", names, "|")
    scenes = 9
    for (s = 1; s <= scenes; s++) { from[s] = edges[s]; to[s] = s < scenes ? edges[s + 1] : 1e9 }
  }
  END {
    if (n == 0) { print "arm-bench: no frame counted" > "/dev/stderr"; exit 1 }
    printf "ARMv4T soft-float under qemu-arm -cpu arm926, %d frames at %d fps (start-up before the first frame: %s)\n", n, fps, m(before)
    printf "per frame: average %s, median %s, maximum %s (frame %d, %.3f s)\n", m(sum / n), m(median), m(max), max_frame, int(max_frame * 1000 / fps) / 1000
    printf "frames above 2.2 M instructions: %d; above 3.3 M: %d\n", over_budget, over_cycles
    printf "soft-float helpers: %.1f %% of frame instructions; maths library: %.1f %%\n", 100 * soft / sum, 100 * maths / sum
    print "per scene (mean, maximum):"
    for (s = 1; s <= scenes; s++) if (scene_n[s] > 0) printf "  %3d-%3d s  %-28s %s  %s\n", from[s], (s < scenes ? to[s] : 185), names[s], m(scene_sum[s] / scene_n[s]), m(scene_max[s])
    print "per effect render (instructions):"
    for (i = 1; i <= sections; i++) print sec[i]
  }' "$counts"

echo "most expensive frames:"
awk -v fps="$fps" '$1 == "frame" { printf "  %.2f M  frame %d, %.3f s\n", $3 / 1e6, $2, int($2 * 1000 / fps) / 1000 }' "$counts" |
  sort -rn | awk 'NR <= 5'
echo "most instructions in frames, by function:"
awk '$1 == "frame" { total += $3 } $1 == "function" { print $3, $2 } END { printf "%.0f TOTAL\n", total }' "$counts" | sort -rn |
  awk 'NR == 1 { total = $1; next } NR <= 16 { printf "  %5.1f %%  %s\n", 100 * $1 / total, $2 }'
