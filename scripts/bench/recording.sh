#!/usr/bin/env bash
# Measures recordings: for each scale, the wall time, the peak memory of the
# program and ffmpeg together (their resident sets summed, sampled every
# 0.1 s), and the PSNR of one recorded frame against the screenshot of the
# same frame scaled by the same whole number.
#   scripts/bench.sh recording [seconds of show, default 10] [scales, default "1 2 3 4 6"]
# Run through scripts/bench.sh, which builds what it needs in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
length=${1:-10}
scales=${2:-1 2 3 4 6}
start=135   # the 3D plane: fine detail and strong colours
until=$(awk -v s=$start -v l="$length" 'BEGIN { print s + l }')
probe=$(awk -v s=$start 'BEGIN { print s + 2 }')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The frame at $probe s as the program composes it, in a run from the same
# start as the recordings.
./build/sixbit-headless -nosound --fixed-fps 60 --start "$start" --until "$(awk -v p="$probe" 'BEGIN { print p + 0.1 }')" \
  --no-menu --data build/data --shots "$work" --at "$probe" >/dev/null
shot=$(printf '%s/sixbit-%07.3fs.png' "$work" "$probe")

# Sum of the resident sets of a process and its children, in KiB.
tree_rss() {
  local total=0 p kib
  for p in "$1" $(pgrep -P "$1" || true); do
    kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$p/status" 2>/dev/null || true)
    total=$((total + ${kib:-0}))
  done
  echo "$total"
}

printf '%-6s %-10s %-12s %-10s %s\n' scale size "wall (s)" "peak MiB" "PSNR (dB) at ${probe} s"
for scale in $scales; do
  video="$work/show-$scale.mp4"
  began=$(date +%s.%N)
  ./build/sixbit --record "$video" --scale "$scale" --start "$start" --until "$until" --no-menu \
    --data build/data >/dev/null 2>&1 &
  pid=$!
  peak=0
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(tree_rss "$pid")
    [ "$rss" -gt "$peak" ] && peak=$rss
    sleep 0.1
  done
  wait "$pid"
  ended=$(date +%s.%N)
  # Frame (probe - start) * 60 of the recording, against the screenshot scaled
  # the same way the recording was.
  index=$(awk -v p="$probe" -v s="$start" 'BEGIN { printf "%d", (p - s) * 60 }')
  psnr=$(ffmpeg -v error -nostdin -i "$video" -i "$shot" -filter_complex \
    "[0:v]select=eq(n\,$index),format=rgb24[a];[1:v]scale=iw*$scale:ih*$scale:flags=neighbor,format=rgb24[b];[a][b]psnr" \
    -f null - 2>&1 | sed -n 's/.*average:\([0-9.inf]*\).*/\1/p' | tail -1)
  if [ -z "$psnr" ]; then
    psnr=$(ffmpeg -nostdin -i "$video" -i "$shot" -filter_complex \
      "[0:v]select=eq(n\,$index),format=rgb24[a];[1:v]scale=iw*$scale:ih*$scale:flags=neighbor,format=rgb24[b];[a][b]psnr" \
      -f null - 2>&1 | sed -n 's/.*average:\([0-9.inf]*\).*/\1/p' | tail -1)
  fi
  printf '%-6s %-10s %-12.1f %-10d %s\n' "$scale" "$((320 * scale))x$((240 * scale))" \
    "$(awk -v a="$began" -v b="$ended" 'BEGIN { print b - a }')" "$((peak / 1024))" "$psnr"
done
