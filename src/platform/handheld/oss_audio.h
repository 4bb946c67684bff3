// The handheld's sound: the OSS device /dev/dsp at 44,100 Hz, signed 16-bit,
// mono (stereo, each sample twice, where the device refuses mono). This
// build has no threads, so the frame loop feeds the device: at the start and
// after every frame it writes as much music as the device has room for
// (SNDCTL_DSP_GETOSPACE), in fragments of 2,048 bytes, sixteen of them, so
// that the device holds far more than the slowest frame takes. The samples
// are the music callback's, in its order, never one dropped: what the device
// does not take now is written first next time. Module-wide: the device, the
// callback and the samples not yet taken.
#pragma once

#include <cstdint>

#include "core/devices.h"

constexpr const char* SOUND_DEVICE = "/dev/dsp";

// The device fed from the frame loop (null where nothing is to be played).
extern const AudioDevice OSS_AUDIO;

// After every presented frame: tops the device up.
void oss_audio_feed();
// Whether the samples are scaled by the software mixer's levels (where the
// device has no mixer of its own).
void oss_audio_use_software_levels(bool scaled);

// The bytes of music to make for `room` bytes free in a device of `channels`
// channels: whole groups of four samples (one byte of the sample track), so
// the stream is made exactly as the callback makes it.
int oss_audio_bytes_for(int room, int channels);
