// Mixer backends on Linux: the handheld's OSS device, when it is there, and a
// software mixer that scales the audio this program plays everywhere else.
#pragma once

#include <cstdint>

#include "core/devices.h"

extern const Mixer OSS_MIXER;        // "/dev/sound/mixer"
extern const Mixer OSS_PLAIN_MIXER;  // "/dev/mixer"
extern const Mixer SOFTWARE_MIXER;

// The OSS mixer when "/dev/sound/mixer" exists, the software mixer otherwise.
const Mixer* choose_mixer();
// On a handheld playing to its own sound device: "/dev/sound/mixer", else
// "/dev/mixer", else the software mixer.
const Mixer* choose_device_mixer();

// Scales 16-bit mono samples by the software levels (their mean, as the
// stream is mono); nothing while both levels are 100.
void software_mixer_apply(std::int16_t* samples, int count);
