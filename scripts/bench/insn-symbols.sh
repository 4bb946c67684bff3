#!/usr/bin/env bash
# Writes the instruction counter's symbol list of a statically linked
# program: every function with its kind (see tools/insn-counter), one line
# "ADDRESS SIZE KIND NAME" each, the names demangled:
#   scripts/bench/insn-symbols.sh NM PROGRAM > SYMBOLS
# NM is the target's nm (arm-none-eabi-nm, aarch64-linux-gnu-nm). Kinds: the
# compiler's soft-float helpers (s), the maths library's sine and cosine with
# their helpers, picolibc's and glibc's (m), the player's frame step, the
# profiler's start and stops, the effects' renders, the starts of their band
# forms and the player's band runs, and every other function.
set -euo pipefail
nm=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$nm" -S --defined-only "$program" | awk 'NF == 4 && $3 ~ /^[tTwWiI]$/ { print $1, $2, $4 }' > "$work/raw"
cut -d' ' -f3 "$work/raw" | c++filt -p | tr ' ' '_' > "$work/names"
paste -d' ' "$work/raw" "$work/names" | awk '
  {
    mangled = $3; name = $4; kind = "f"
    if (mangled ~ /^__(aeabi_(f|d|cf|cd|i2f|i2d|ui2f|ui2d|l2f|l2d|ul2f|ul2d)|(add|sub|mul|div|neg|cmp|eq|ne|lt|le|gt|ge|unord)(sf|df)[23]|fix(uns)?(sf|df)(si|di)|float(un)?(si|di)(sf|df)|extendsfdf2|truncdfsf2)/) kind = "s"
    else if (name ~ /^_?_?(sin|cos|sinf|cosf|sincos|sincosf)$/ || name ~ /^__(kernel_.*|rem_pio2.*|math_.*|branred|ieee754_.*)$/) kind = "m"
    if (name == "player_step") kind = "frame"
    else if (name == "profile_start") kind = "start"
    else if (name == "profile_stop" || name == "profile_stop_part" || name == "profile_stop_shared") kind = "stop"
    else if ((name ~ /_render$/ && name != "music_render") || name ~ /_begin$/) kind = "render"
    print $1, $2, kind, name
  }'
