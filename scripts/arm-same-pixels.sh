#!/usr/bin/env bash
# The handheld-class build gives the same pixels and runs ARMv4T instructions
# only: plays the show with the ARMv4T soft-float build under qemu-arm's
# ARMv4T CPU (-cpu ti925t, which refuses later instructions) and with the
# native build, both on the fixed-step clock, and compares the hash of every
# frame and of the music.
#   - the whole show at 2 and at 7 frames per second;
#   - 60 frames per second around the 3D plane's first entries (each builds
#     its angle tables), the end of the plane with the start of the second
#     swarm, the first swarm, and the second swarm's busiest seconds;
#   - and first the kernel checker (tests/kernels), run under qemu-arm.
# Every ARM run carries our qemu plugin (tools/insn-counter), which names any
# instruction an ARMv4T core does not have, and any system call off the EABI
# runtime's list, as it runs: one fails the check.
# Last, a short run of scripts/bench.sh arm (the counter and its report).
# Each run's hashes come from scripts/frame-hashes.sh. A missing tool is a
# failure, not a skip (scripts/install-deps.sh --arm installs them all).
# Expects the native build in build/ (sixbit-headless, the asset pack and the
# plugin).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in arm-none-eabi-g++ qemu-arm; do
  if ! command -v "$tool" >/dev/null; then
    echo "arm-same-pixels: 0 passed, 1 failed ($tool is missing: scripts/install-deps.sh --arm installs it)"
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! scripts/arm-build.sh > "$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "arm-same-pixels: 0 passed, 1 failed (the cross build failed)"
  exit 1
fi
if ! cmake --build build -j"${JOBS:-2}" --target sixbit-insn-counter > "$work/plugin.log" 2>&1; then
  cat "$work/plugin.log"
  echo "arm-same-pixels: 0 passed, 1 failed (the instruction counter did not build)"
  exit 1
fi
native=build/sixbit-headless
not_v4t=$work/not-v4t.txt
arm_cpu=(qemu-arm -cpu ti925t -plugin "build/sixbit-insn-counter.so,out=$not_v4t,syscalls=eabi")
arm=("${arm_cpu[@]}" build-arm/sixbit-headless)

# True when the last ARM run ran ARMv4T instructions only and made only the
# EABI runtime's system calls (else lists what it should not have).
only_v4t() {
  if [ ! -f "$not_v4t" ] || grep -qE '^not-(v4t|listed)' "$not_v4t"; then
    echo "  instructions an ARMv4T core does not have (address, name, function, times) or system calls off the list:"
    sed 's/^/    /' "$not_v4t" 2>/dev/null | head -n 20
    return 1
  fi
}

passed=0
failed=0
# check NAME FPS [OPTIONS...]: the two builds' hashes of one run.
check() {
  local name=$1
  shift
  scripts/frame-hashes.sh "$native" "$@" > "$work/native.txt" || true
  scripts/frame-hashes.sh "${arm[@]}" "$@" > "$work/arm.txt" || true
  local frames
  frames=$(grep -c '^frame' "$work/native.txt" || true)
  if ! only_v4t; then
    echo "FAILED: $name: the ARM build ran instructions that are not ARMv4T"
    failed=$((failed + 1))
  elif [ "$frames" -gt 0 ] && cmp -s "$work/native.txt" "$work/arm.txt"; then
    echo "ok: $name ($frames frames identical, ARMv4T only)"
    passed=$((passed + 1))
  else
    echo "FAILED: $name: the ARM build's frames differ from the native build's; first differences:"
    diff "$work/native.txt" "$work/arm.txt" | head -n 6 || true
    failed=$((failed + 1))
  fi
}

# The ARM kernels against their references, when GoogleTest's sources were
# there to build the checker (package googletest).
if grep -q sixbit-kernel-check build-arm/Makefile 2>/dev/null; then
  if cmake --build build-arm -j"${JOBS:-2}" --target sixbit-kernel-check > "$work/rows.log" 2>&1 &&
     "${arm_cpu[@]}" build-arm/sixbit-kernel-check > "$work/rows.txt" 2>&1 && only_v4t; then
    echo "ok: kernel checker ($(grep -c '^\[       OK' "$work/rows.txt") tests, ARMv4T only)"
    passed=$((passed + 1))
  else
    cat "$work/rows.log" "$work/rows.txt" 2>/dev/null | tail -n 30
    echo "FAILED: kernel checker"
    failed=$((failed + 1))
  fi
else
  echo "FAILED: kernel checker: it was not configured (scripts/install-deps.sh --arm installs googletest)"
  failed=$((failed + 1))
fi

# The ARM program's runtime (src/platform/linux_runtime): failures end with
# the native program's messages and status (standard output on a full disk
# among them), Ctrl+C ends the show with its report, as on any Linux, and a
# recording is refused.
runtime_ok=true
for args in "--data /nonexistent" "--frame-hashes /nonexistent/x --until 1" "--keys /nonexistent --until 1"; do
  native_status=0 arm_status=0
  # shellcheck disable=SC2086  # the cases are words
  "$native" --no-menu --data build/data $args > "$work/native.txt" 2>&1 || native_status=$?
  # shellcheck disable=SC2086
  "${arm[@]}" --no-menu --data build/data $args > "$work/arm.txt" 2>&1 || arm_status=$?
  if [ "$native_status" != "$arm_status" ] || ! cmp -s "$work/native.txt" "$work/arm.txt" || ! only_v4t; then
    echo "  $args: status $arm_status against the native $native_status; output:"
    diff "$work/native.txt" "$work/arm.txt" | head -n 6 || true
    runtime_ok=false
  fi
done
# Standard output that cannot be written (a full disk) fails the run, as there.
for args in "--version" "-nosound --fixed-fps 10 --until 0.5"; do
  native_status=0 arm_status=0
  # shellcheck disable=SC2086
  "$native" --no-menu --data build/data $args 2> "$work/native.txt" > /dev/full || native_status=$?
  # shellcheck disable=SC2086
  "${arm[@]}" --no-menu --data build/data $args 2> "$work/arm.txt" > /dev/full || arm_status=$?
  if [ "$native_status" != 3 ] || [ "$arm_status" != 3 ] || ! cmp -s "$work/native.txt" "$work/arm.txt"; then
    echo "  $args > /dev/full: status $arm_status against the native $native_status; output:"
    diff "$work/native.txt" "$work/arm.txt" | head -n 6 || true
    runtime_ok=false
  fi
done
"${arm[@]}" --no-menu --data build/data --fixed-fps 60 -nosound > "$work/arm.txt" 2>&1 &
arm_pid=$!
sleep 3
kill -INT "$arm_pid" 2>/dev/null || true
interrupted_status=0
wait "$arm_pid" || interrupted_status=$?
if [ "$interrupted_status" != 0 ] || ! grep -q 'Frames rendered in' "$work/arm.txt"; then
  echo "  Ctrl+C: status $interrupted_status; output:"
  head -n 5 "$work/arm.txt"
  runtime_ok=false
fi
# Without threads the ARM build refuses a recording before the show starts,
# naming the file.
record_status=0
"${arm[@]}" --no-menu --data build/data --record "$work/show.mp4" --until 1 > "$work/arm.txt" 2>&1 || record_status=$?
if [ "$record_status" != 2 ] || ! grep -q "cannot record to $work/show.mp4" "$work/arm.txt"; then
  echo "  --record: status $record_status; output:"
  head -n 5 "$work/arm.txt"
  runtime_ok=false
fi
if $runtime_ok; then
  echo "ok: the ARM runtime's failures, a full standard output, Ctrl+C and a refused recording"
  passed=$((passed + 1))
else
  echo "FAILED: the ARM runtime"
  failed=$((failed + 1))
fi

check "whole show at 2 fps" 2
check "whole show at 7 fps" 7
check "3D plane entries, 134-140 s at 60 fps" 60 --start 134 --until 140
check "plane end and second swarm, 153.5-157 s at 60 fps" 60 --start 153.5 --until 157
check "first swarm, 70.5-72.5 s at 60 fps" 60 --start 70.5 --until 72.5
check "second swarm at its busiest, 165-167 s at 60 fps" 60 --start 165 --until 167

# The benchmark's counting and report, on half a second of the 3D plane.
if scripts/bench.sh arm 60 --start 152 --until 152.5 > "$work/bench.txt" 2>&1 &&
   grep -q '^frames over the budget' "$work/bench.txt"; then
  echo "ok: bench.sh arm ($(grep -m1 '^  average' "$work/bench.txt" | sed 's/^ *//') a frame, instructions and cycles)"
  passed=$((passed + 1))
else
  tail -n 20 "$work/bench.txt"
  echo "FAILED: bench.sh arm"
  failed=$((failed + 1))
fi

echo "arm-same-pixels: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
