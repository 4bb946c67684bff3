#!/usr/bin/env bash
# The handheld's program checked end to end: sixbit-handheld (the old ABI of
# the handheld's 2.4-series kernel) and sixbit-handheld-eabi play under
# qemu-arm's ARMv4T CPU (-cpu ti925t) against the test double of their
# devices at the system call gate (tests/platform/handheld/device_double.cpp:
# the framebuffer, /dev/dsp, /dev/GPIO, the mixers, /dev/input/event0 and
# the console, from memory). Every run carries our qemu plugin
# (tools/insn-counter), which fails it on any instruction an ARMv4T core does
# not have and on any system call off its convention's list. First the
# platform's rules apart from the devices (sixbit-handheld-rules); then, in
# both conventions:
#   - the framebuffer after each frame is the RGB565 form of the screen whose
#     hash scripts/frame-hashes.sh gives for that frame (sixbit-screen-hashes
#     converts this machine's screens), and the bytes written to /dev/dsp are
#     the music this machine makes (its hash from frame-hashes.sh): the whole
#     show at 7 fps and windows at 60 fps; the console is in graphics mode
#     while the show plays and given back at its end;
#   - the GPIO buttons as a script presses them (A skips a second, volume up
#     and down and a direction write the mixer as the show says, B quits with
#     the report), the same frames as this machine's with those presses;
# and with the old ABI alone:
#   - the same presses through /dev/input/event0 where there is no /dev/GPIO
#     (Y quits), with only /dev/mixer;
#   - the console given back after a fatal error, after kill (SIGTERM), after
#     a second quit signal and after a crash; a missing /dev/fb0 is a fatal error
#     naming it; a missing or busy /dev/dsp is a silent show and one line;
#   - a 32-bit and a 24-bit 640x480 panel (the screen centred), one page
#     without a vertical blank, a sound device that takes only stereo;
#   - the memory card's folder (scripts/sd-card.sh) played from another
#     working directory, its pack found beside the program.
#   scripts/handheld-check.sh [--brief]
# --brief (in ./test.sh) plays the first 4 seconds at 7 fps and half a
# second at 60 in place of the whole show and the windows. Expects the
# native build in build/ (the asset pack, the plugin, sixbit-screen-hashes
# and sixbit-headless, built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
brief=false
[ "${1:-}" = --brief ] && brief=true

for tool in arm-none-eabi-g++ qemu-arm python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "handheld-check: 0 passed, 1 failed ($tool is missing: scripts/install-deps.sh --arm installs it)"
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! scripts/arm-build.sh > "$work/build.log" 2>&1 ||
   ! scripts/native-build.sh sixbit-insn-counter sixbit-screen-hashes sixbit-headless assets >> "$work/build.log" 2>&1; then
  tail -n 30 "$work/build.log"
  echo "handheld-check: 0 passed, 1 failed (the builds failed)"
  exit 1
fi

plugin=$PWD/build/sixbit-insn-counter.so
passed=0
failed=0
problems=()
# Each check says what went wrong with `problem`; `verdict NAME` counts it.
problem() { problems+=("$*"); }
verdict() {
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $1"
    passed=$((passed + 1))
  else
    echo "FAILED: $1"
    printf '  %s\n' "${problems[@]}"
    failed=$((failed + 1))
  fi
  problems=()
}

# play FLAVOUR DOUBLE [PROGRAM OPTIONS...]: one run of the program with the
# double configured by DOUBLE, its log in $work/log.txt, what /dev/dsp took
# in $work/dsp.raw, standard output and error in $work/out.txt, the status in
# $status. The plugin's findings fail the run.
play() {
  local flavour=$1 config=$2
  shift 2
  local program=build-arm/sixbit-handheld-double calls=old-abi
  if [ "$flavour" = eabi ]; then
    program=build-arm/sixbit-handheld-eabi-double calls=eabi
  fi
  rm -f "$work/log.txt" "$work/dsp.raw" "$work/plugin.txt"
  status=0
  env -i SIXBIT_DOUBLE="log=$work/log.txt,dsp_out=$work/dsp.raw,$config" \
    qemu-arm -cpu ti925t -plugin "$plugin,out=$work/plugin.txt,syscalls=$calls" \
    "$program" "$@" > "$work/out.txt" 2>&1 || status=$?
  plugin_findings
}

plugin_findings() {
  if [ ! -f "$work/plugin.txt" ]; then
    problem "the plugin wrote nothing"
  elif grep -qE '^not-(v4t|listed)' "$work/plugin.txt"; then
    problem "instructions an ARMv4T core lacks or system calls off the list:"
    while IFS= read -r line; do problem "  $line"; done < <(grep -E '^not-(v4t|listed)' "$work/plugin.txt" | head -n 10)
  fi
}

expect_status() {
  [ "$status" = "$1" ] || problem "status $status, not $1; output: $(head -c 400 "$work/out.txt")"
}
expect_output() {
  grep -qF -- "$1" "$work/out.txt" || problem "the output lacks \"$1\": $(head -c 400 "$work/out.txt")"
}
# The console: graphics mode while playing, text mode after.
expect_console_back() {
  grep -q '^console graphics' "$work/log.txt" || problem "the console was not put in graphics mode"
  [ "$(grep '^console' "$work/log.txt" | tail -n 1)" = "console text" ] || problem "the console's text mode was not given back"
}

# FNV-1a of the first SAMPLES mono samples of a dump (of its left channel
# when CHANNELS is 2).
music_hash() {
  python3 - "$1" "$2" "$3" <<'EOF'
import sys
data, samples, channels = open(sys.argv[1], 'rb').read(), int(sys.argv[2]), int(sys.argv[3])
if len(data) < samples * 2 * channels:
    print('short %d' % (len(data) // 2 // channels))
    sys.exit(0)
h = 1469598103934665603
step = 2 * channels
for i in range(0, samples * step, step):
    for b in data[i:i + 2]:
        h = ((h ^ b) * 1099511628211) & 0xffffffffffffffff
print('%016x' % h)
EOF
}

# The platform's rules, apart from the devices (a framebuffer mode's plan,
# the buttons' presses and key codes, the music the sound device's room
# takes).
status=0
qemu-arm -cpu ti925t -plugin "$plugin,out=$work/plugin.txt,syscalls=eabi" build-arm/sixbit-handheld-rules \
  > "$work/out.txt" 2>&1 || status=$?
plugin_findings
expect_status 0
[ "$status" = 0 ] || problem "$(grep -E '^\[  FAILED|Failure|Expected|Which is|actual' "$work/out.txt" | head -n 12)"
verdict "the platform's rules ($(grep -c '^\[       OK' "$work/out.txt") tests)"

# compare_frames FORMAT [PROGRAM OPTIONS...]: the double's frames against
# this machine's screens in the panel's format, for the same options.
compare_frames() {
  local format=$1
  shift
  build/sixbit-screen-hashes "$format" "$@" --no-menu --data build/data 2>/dev/null | grep '^frame' > "$work/want.txt" || true
  grep '^frame' "$work/log.txt" > "$work/got.txt" || true
  local frames
  frames=$(wc -l < "$work/want.txt")
  if [ "$frames" -eq 0 ] || ! cmp -s "$work/want.txt" "$work/got.txt"; then
    problem "the framebuffer's frames differ from this machine's screens ($frames frames); first differences:"
    while IFS= read -r line; do problem "  $line"; done < <(diff "$work/want.txt" "$work/got.txt" | head -n 6)
  fi
  grep -q '^outside' "$work/log.txt" && problem "the panel is not black outside the screen: $(grep '^outside' "$work/log.txt")"
  shown=$frames
}

# compare_music CHANNELS [PROGRAM OPTIONS...]: what /dev/dsp took against
# the music of this machine's run of the same options, and no underrun.
compare_music() {
  local channels=$1
  shift
  local line samples want got
  line=$(scripts/frame-hashes.sh "$@" | grep '^music' || true)
  samples=$(awk '{ print $2 }' <<<"$line")
  want=$(awk '{ print $3 }' <<<"$line")
  got=$(music_hash "$work/dsp.raw" "${samples:-0}" "$channels")
  [ -n "$want" ] && [ "$got" = "$want" ] || problem "the sound device's $samples samples hash $got, this machine's music $want"
  grep -q 'underruns 0 ' "$work/log.txt" || problem "the sound device ran dry: $(grep '^end' "$work/log.txt")"
}

# frames_and_music FLAVOUR FPS [OPTIONS...]: one run with hashes, checked.
frames_and_music() {
  local flavour=$1 fps=$2
  shift 2
  play "$flavour" "fps=$fps,hash=1" --fixed-fps "$fps" --no-menu --data build/data "$@"
  expect_status 0
  compare_frames 565 --fixed-fps "$fps" "$@" -nosound
  compare_music 1 "$fps" "$@"
  expect_console_back
}

if $brief; then
  runs=("7 --until 4" "60 --start 152 --until 152.5")
else
  # The windows start on whole seconds: a start in the middle of a sample
  # byte's four output samples begins a device's stream (the music callback's
  # whole groups) up to three samples after a recording's.
  runs=("7" "60 --start 134 --until 140" "60 --start 153 --until 157" "60 --start 70 --until 72.5"
        "60 --start 165 --until 167")
fi

# The presses of the button checks, frame by frame: START held from the
# start (not a press), A, volume up, volume down, a direction, then B (the
# GPIO) or Y (the input events) quits; the same as keys for this machine.
cat > "$work/gpio.txt" <<'EOF'
0 0x100
3 0
5 0x1000
6 0
8 0x10000
9 0
10 0x20000
11 0
12 0x1
13 0
20 0x2000
EOF
cat > "$work/events.txt" <<'EOF'
5 0x130 1
6 0x130 0
8 115 1
9 115 0
10 114 1
11 114 0
12 0x220 1
13 0x220 0
20 0x134 1
EOF
printf '5 button 12\n8 button 16\n10 button 17\n12 button 0\n20 button 13\n' > "$work/keys.txt"
expected_mixer=$'mixer 0x5a5a\nmixer 0x5050\nmixer 0x5050'

# buttons FLAVOUR DOUBLE NAME: the presses, the frames, the mixer, the report.
buttons() {
  play "$1" "fps=7,hash=1,$2" --fixed-fps 7 --no-menu --data build/data -nosound
  expect_status 0
  compare_frames 565 --fixed-fps 7 -nosound --keys "$work/keys.txt"
  [ "$shown" = 20 ] || problem "$shown frames, where the quit comes before frame 20"
  # Twenty frames at 7 fps and the skip's second.
  expect_output "20 Frames rendered in 3.857000 secs."
  [ "$(grep '^mixer' "$work/log.txt")" = "$expected_mixer" ] ||
    problem "the mixer got \"$(grep '^mixer' "$work/log.txt" | tr '\n' ' ')\", not \"$(tr '\n' ' ' <<<"$expected_mixer")\""
  expect_console_back
}

for flavour in old-abi eabi; do
  for run in "${runs[@]}"; do
    # shellcheck disable=SC2086  # the options are words
    frames_and_music "$flavour" $run
    verdict "$flavour: frames and music, ${run%% *} fps ${run#* }"
  done
  buttons "$flavour" "gpio=$work/gpio.txt"
  verdict "$flavour: the GPIO buttons (A skips, volume, a direction, B quits with the report)"
done

buttons old-abi "events=$work/events.txt,mixer=plain"
verdict "old-abi: the input event buttons where there is no /dev/GPIO (Y quits), with /dev/mixer"

# A fatal error after the platform opened (a hash file that cannot be written).
play old-abi "" --fixed-fps 7 --no-menu --data build/data --frame-hashes /nonexistent/x
expect_status 3
expect_output "Fatal Error: Cannot write:/nonexistent/x at :0.000000"
expect_console_back
verdict "old-abi: the console given back after a fatal error"

# signal_run SIGNALS EXPECTED_STATUS: the show on the real clock, then the
# signals, then the console. STATUS is a regular expression.
signal_run() {
  rm -f "$work/log.txt" "$work/plugin.txt"
  env -i SIXBIT_DOUBLE="log=$work/log.txt,fps=60" \
    qemu-arm -cpu ti925t -plugin "$plugin,out=$work/plugin.txt,syscalls=old-abi" \
    build-arm/sixbit-handheld-double --no-menu --data build/data -nosound > "$work/out.txt" 2>&1 &
  local pid=$!
  sleep 3
  for sig in $1; do
    kill -"$sig" "$pid" 2>/dev/null || true
  done
  status=0
  wait "$pid" || status=$?
  [[ $status =~ ^($2)$ ]] || problem "status $status, not $2; output: $(head -c 400 "$work/out.txt")"
  expect_console_back
}
signal_run TERM 0
expect_output "Frames rendered in"
plugin_findings
verdict "old-abi: kill (SIGTERM) ends the show with the report and gives the console back"
# Two quit signals at once (the program stopped while they come): the
# second ends it, by its own signal, INT or TERM.
signal_run "STOP TERM INT CONT" "130|143"
verdict "old-abi: a second quit signal ends the program at once, the console given back"
signal_run SEGV 139
verdict "old-abi: a crash (SIGSEGV) gives the console back before the program dies"

play old-abi "fb=none" --fixed-fps 7 --no-menu --data build/data
expect_status 3
expect_output "Fatal Error: Cannot open the framebuffer:/dev/fb0 (No such file or directory) at :0.000000"
grep -q '^console' "$work/log.txt" && problem "the console was touched"
verdict "old-abi: a missing /dev/fb0 is a fatal error naming it"

for dsp in none:missing:"No such file or directory" busy:busy:"Device or resource busy"; do
  IFS=: read -r config what why <<<"$dsp"
  play old-abi "dsp=$config" --fixed-fps 7 --until 1 --no-menu --data build/data
  expect_status 0
  expect_output "sixbit: no sound device (/dev/dsp: $why); the show plays silent"
  expect_output "7 Frames rendered in 1.000000 secs."
  [ "$(grep -c 'no sound device' "$work/out.txt")" = 1 ] || problem "not one line"
  verdict "old-abi: a $what /dev/dsp plays the show silent, with one line saying so"
done

window=(--start 165 --until 165.5)
$brief && window=(--until 0.5)
for panel in 640x480x32:8888 640x480x24:888; do
  play old-abi "fb=${panel%%:*},fps=60,hash=1" --fixed-fps 60 --no-menu --data build/data "${window[@]}"
  expect_status 0
  compare_frames "${panel#*:}" --fixed-fps 60 "${window[@]}" -nosound
  verdict "old-abi: a ${panel%%:*} panel, the screen in its middle"
done

# One page and no vertical blank: the frames are drawn on the page shown
# (the double sees no frame go by, so the page is checked at the end).
play old-abi "pages=1,vsync=0,hash=1" --fixed-fps 60 --no-menu --data build/data "${window[@]}" -nosound
expect_status 0
build/sixbit-screen-hashes 565 --fixed-fps 60 "${window[@]}" -nosound --no-menu --data build/data | grep '^frame' | tail -n 1 > "$work/want.txt"
[ "$(awk '/^end/ { print $2 }' "$work/log.txt")" = "$(awk '{ print $3 }' "$work/want.txt")" ] ||
  problem "the one page holds $(awk '/^end/ { print $2 }' "$work/log.txt"), not the last frame's $(cat "$work/want.txt")"
grep -q '^fb mode refused' "$work/log.txt" || problem "no second page was asked for"
verdict "old-abi: one page without a vertical blank"

play old-abi "dsp=stereo,fps=60" --fixed-fps 60 --no-menu --data build/data "${window[@]}"
expect_status 0
compare_music 2 60 "${window[@]}"
verdict "old-abi: a sound device that takes only stereo, each sample twice"

# The memory card's folder, played from / with no --data (by the program
# with the double, put beside the card's).
if scripts/sd-card.sh "$work/card" > "$work/card.log" 2>&1; then
  cmp -s "$work/card/sixbit/sixbit.gpe" build-arm/sixbit-handheld || problem "sixbit.gpe is not sixbit-handheld"
  cp build-arm/sixbit-handheld-double "$work/card/sixbit/double.gpe"
  status=0
  (cd / && env -i SIXBIT_DOUBLE="log=$work/log.txt" \
    qemu-arm -cpu ti925t -plugin "$plugin,out=$work/plugin.txt,syscalls=old-abi" \
    "$work/card/sixbit/double.gpe" --no-menu --fixed-fps 7 --until 0.5 -nosound) > "$work/out.txt" 2>&1 || status=$?
  plugin_findings
  expect_status 0
  expect_output "4 Frames rendered in 0.571000 secs."
else
  problem "scripts/sd-card.sh failed: $(tail -n 5 "$work/card.log")"
fi
verdict "old-abi: the memory card's folder, its pack found beside the program"

echo "handheld-check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
