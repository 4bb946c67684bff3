#!/usr/bin/env bash
# Counts the guest instructions of the handheld's program (sixbit-handheld:
# ARMv4T, soft-float, the old ABI of the handheld's kernel) playing the show
# under qemu-arm -cpu ti925t to the test double of its devices
# (tests/platform/handheld: the program's own code and data where they lie
# in sixbit-handheld), so a frame holds all the handheld's program pays: the
# framebuffer's present, the sound fed to /dev/dsp, the buttons read. With
# our qemu plugin (tools/insn-counter) it estimates the cycles an ARM920T
# spends on them (its cache and write buffer model, at line fills of 40
# cycles and also 20 and 80); prints per-frame average, median and maximum of
# both, the frames over the budget, where the cycles go, per-scene means,
# per-effect costs and the functions that cost most:
#   scripts/bench.sh arm [fps] [program options...]
# The rate defaults to 60; options such as --until 20 are passed to the
# program. Frame k is taken to play at floor(k x 1000 / fps) ms, so runs that
# use --start are reported from 0. The program runs from a fixed environment
# (a folder of a fixed name's length, an empty environment but the double's
# word, the same arguments), as the counts move with where the stack and the
# heap begin. The raw counts stay in build-arm/insn-counts.txt. The whole
# show at 60 fps takes about ten minutes on one core.
#
# The budget: 3.33 M cycles a frame is 60 fps on a 200 MHz ARM920T; the
# program's share is 3.0 M at P = 40, the last tenth kept for the kernel,
# interrupts and the LCD controller's reads of the framebuffer.
set -euo pipefail
cd "$(dirname "$0")/../.."
fps=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))

scripts/arm-build.sh
scripts/native-build.sh sixbit-insn-counter assets >&2

program=build-arm/sixbit-handheld-double
symbols=$PWD/build-arm/insn-symbols.txt
counts=$PWD/build-arm/insn-counts.txt

# The double's own functions (in the program's .late section) are named as
# such: they stand in for the kernel's work, which the budget's last tenth
# covers.
read -r late_address late_size < <(arm-none-eabi-readelf -SW "$program" |
  sed -n 's/.*\] \.late  *[A-Z]*  *\([0-9a-f]*\)  *[0-9a-f]*  *\([0-9a-f]*\) .*/\1 \2/p')
late_end=$(printf '%08x' $((16#$late_address + 16#$late_size)))
scripts/bench/insn-symbols.sh arm-none-eabi-nm "$program" |
  awk -v from="$late_address" -v to="$late_end" '("" $1) >= from && ("" $1) < to { $4 = "double:" $4 } { print }' > "$symbols"

place=$(mktemp -d /tmp/sixbit-bench.XXXXXXXX)
trap 'rm -rf "$place"' EXIT
cp "$program" "$place/sixbit-handheld"
ln -s "$PWD/build/data" "$place/data"
(cd "$place" && env -i SIXBIT_DOUBLE="gpio=still,fps=$fps" \
  qemu-arm -cpu ti925t -plugin "$OLDPWD/build/sixbit-insn-counter.so,symbols=$symbols,out=$counts,syscalls=old-abi" \
  ./sixbit-handheld --fixed-fps "$fps" --no-menu --data data "$@" > /dev/null)
if grep -qE '^not-(v4t|listed)' "$counts"; then
  echo "bench.sh arm: the program ran instructions an ARMv4T core does not have, or system calls off its list:" >&2
  grep -E '^not-(v4t|listed)' "$counts" >&2
  exit 1
fi

median() { awk -v column="$1" '$1 == "frame" { print $column }' "$counts" | sort -n |
  awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2); else print 0 }'; }
awk -v fps="$fps" -v median_insns="$(median 3)" -v median_cycles="$(median 6)" "$(< scripts/bench/scenes.awk)"'
  function m(x) { return sprintf("%.2f M", x / 1e6) }
  function k(x) { return sprintf("%.0f k", x / 1e3) }
  function share(x) { return sprintf("%.1f %%", 100 * x / cycles) }
  $1 == "frame" {
    n++; sum += $3; soft += $4; maths += $5
    cycles += $6; cycles20 += $7; cycles80 += $8; core += $9; ifill += $10; dfill += $11; wb += $12; tlb += $13
    ifills += $14; dfills += $15
    if ($3 > max) { max = $3; max_frame = $2 }
    if ($6 > max_cycles) { max_cycles = $6; max_cycles_frame = $2 }
    if ($7 > max20) max20 = $7
    if ($8 > max80) max80 = $8
    if ($6 > budget) over40++
    if ($7 > budget) over20++
    if ($8 > budget) over80++
    if ($6 > own) own40++
    if ($7 > own) own20++
    if ($8 > own) own80++
    t = int($2 * 1000 / fps) / 1000
    for (s = 1; s <= scenes; s++) if (t >= from[s] && t < to[s]) {
      scene_n[s]++; scene_sum[s] += $3; scene_cycles[s] += $6
      if ($3 > scene_max[s]) scene_max[s] = $3
      if ($6 > scene_max_cycles[s]) scene_max_cycles[s] = $6
      if ($6 > own) scene_over[s]++
    }
  }
  $1 == "section" {
    c = $3
    sec[++sections] = sprintf("  %-22s %6d %8s %8s %8s %8s %8s %8s %8s %6.0f %6.0f %5.1f %%", $2, c, k($4 / c), k($7 / c), k($8),
      k($11 / c), k($13 / c), k($14 / c), k($12 / c), $17 / c, $16 / c, 100 * $6 / $4)
  }
  $1 == "total" { before = $5 }
  BEGIN { budget = 200e6 / 60; own = 3.0e6 }
  END {
    if (n == 0) { print "bench.sh arm: no frame counted" > "/dev/stderr"; exit 1 }
    printf "sixbit-handheld (ARMv4T, soft float, old ABI) to the double of its devices under qemu-arm -cpu ti925t, %d frames at %d fps (start-up before the first frame: %s instructions)\n", n, fps, m(before)
    print "per frame: instructions, and ARM920T cycles with line fills of P = 40 cycles"
    printf "  average  %s  %s\n", m(sum / n), m(cycles / n)
    printf "  median   %s  %s\n", m(median_insns), m(median_cycles)
    printf "  maximum  %s (%s)  %s (%s)\n", m(max), at(max_frame), m(max_cycles), at(max_cycles_frame)
    printf "cycles a frame at P = 20 / 40 / 80: average %s / %s / %s, maximum %s / %s / %s\n", m(cycles20 / n), m(cycles / n), m(cycles80 / n), m(max20), m(max_cycles), m(max80)
    printf "frames over the budget of 3.33 M cycles (60 fps at 200 MHz): %d at P = 20, %d at P = 40, %d at P = 80\n", over20, over40, over80
    printf "frames over the program'"'"'s 3.0 M (the last tenth kept for the kernel, interrupts and the LCD): %d at P = 20, %d at P = 40, %d at P = 80\n", own20, own40, own80
    printf "where the cycles go (P = 40): issue %s, data line fills %s (%.0f a frame), instruction line fills %s (%.0f a frame), write buffer waits %s, TLB misses %s\n", share(core), share(dfill), dfills / n, share(ifill), ifills / n, share(wb), share(tlb)
    printf "soft-float helpers: %.1f %% of frame instructions; maths library: %.1f %%\n", 100 * soft / sum, 100 * maths / sum
    print "per scene: instructions (mean, maximum), cycles at P = 40 (mean, maximum), frames over 3.0 M"
    for (s = 1; s <= scenes; s++) if (scene_n[s] > 0) printf "  %3d-%3d s  %-28s %s  %s   %s  %s  %d\n", from[s], (s < scenes ? to[s] : 185), names[s], m(scene_sum[s] / scene_n[s]), m(scene_max[s]), m(scene_cycles[s] / scene_n[s]), m(scene_max_cycles[s]), scene_over[s]
    print "per effect render, per call: instructions, cycles at P = 40 (mean, maximum), of them issue, data fills,"
    print "write buffer waits, instruction fills; data and instruction line fills; soft-float share of instructions"
    printf "  %-22s %6s %8s %8s %8s %8s %8s %8s %8s %6s %6s %7s\n", "", "calls", "insns", "cycles", "max", "issue", "dfill", "wbwait", "ifill", "dfills", "ifills", "soft"
    for (i = 1; i <= sections; i++) print sec[i]
  }' "$counts"

echo "most expensive frames (cycles at P = 40):"
awk -v fps="$fps" '$1 == "frame" { printf "  %.2f M  (%.2f M instructions)  frame %d, %.3f s\n", $6 / 1e6, $3 / 1e6, $2, int($2 * 1000 / fps) / 1000 }' "$counts" |
  sort -rn | awk 'NR <= 5'
echo "most cycles in frames, by function (share of cycles at P = 40, instructions, cycles, of them stalls):"
awk '$1 == "frame" { total += $6 } $1 == "function" { print $4, $2, $3, $5 } END { printf "%.0f TOTAL 0 0\n", total }' "$counts" | sort -rn |
  awk 'NR == 1 { total = $1; next } NR <= 21 { printf "  %5.1f %%  %-32s %12.0f %12.0f %12.0f\n", 100 * $1 / total, $2, $3, $1, $4 }'
awk '$1 == "frame" { total += $6 } $1 == "function" && $2 ~ /^double:/ { double += $4 }
  END { if (total > 0) printf "the double of the devices (standing in for the kernel): %.2f %% of frame cycles\n", 100 * double / total }' "$counts"
