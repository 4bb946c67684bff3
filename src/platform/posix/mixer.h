// Mixer backends on Linux: the handheld's OSS device, when it is there, and a
// software mixer that scales the audio this program plays everywhere else.
#pragma once

#include <cstdint>

#include "core/devices.h"

extern const Mixer OSS_MIXER;
extern const Mixer SOFTWARE_MIXER;

// The OSS mixer when "/dev/sound/mixer" exists, the software mixer otherwise.
const Mixer* choose_mixer();

// Scales 16-bit mono samples by the software levels (their mean, as the
// stream is mono); nothing while both levels are 100.
void software_mixer_apply(std::int16_t* samples, int count);
