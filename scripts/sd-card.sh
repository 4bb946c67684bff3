#!/usr/bin/env bash
# Makes the folder to copy onto the handheld's memory card: sixbit/ with the
# program under the name the device's menu starts (sixbit.gpe: the ARMv4T
# build's sixbit-handheld, for the handheld's 2.4-series kernel), the asset
# pack beside it (gfx/ and sound/; the program looks for it in its own
# folder) and sixbit.txt on how to start the show:
#   scripts/sd-card.sh [FOLDER]     # default out/sd-card; FOLDER/sixbit is made
# Builds what it needs first (scripts/arm-build.sh, the native asset pack).
# A sixbit/ already in FOLDER is replaced.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-out/sd-card}

scripts/arm-build.sh >&2
scripts/native-build.sh assets >&2

card=$out/sixbit
rm -rf "$card"
mkdir -p "$card"
cp build-arm/sixbit-handheld "$card/sixbit.gpe"
cp -r build/data/gfx build/data/sound "$card/"
cat > "$card/sixbit.txt" <<'TEXT'
sixbit: a real-time audiovisual demo, 185 seconds of effects and music.

Copy this sixbit folder onto the memory card (anywhere on it). On the
handheld, choose sixbit.gpe in the menu's program list and start it: the show
plays with its music and then returns to the menu.

Buttons: A jumps one second ahead (the music does not follow), B or Y ends
the show, VOL+ and VOL- change the volume by 10. The pictures and the music
(gfx/ and sound/) must stay beside sixbit.gpe.

Started from a terminal (telnet or a serial console), it prints how many
frames it played and how fast, then starts the menu program; "sixbit.gpe
-nosound" plays without music, "sixbit.gpe --help" lists its options.
TEXT
echo "The card's folder is $card ($(du -sh "$card" | cut -f1)): copy it onto the memory card."
