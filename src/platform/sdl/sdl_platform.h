// The SDL 1.2 platform: a window (or the whole screen) showing the 320x240
// screen scaled by a whole number, keyboard and joystick, the sound device.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/posix/frame_pace.h"

extern const Platform SDL_PLATFORM;

// Copies a `width` x `height` frame `scale` times larger into 32-bit pixel
// memory whose rows are `pitch` bytes apart: nearest neighbour, every source
// pixel an exact scale x scale block.
void scale_frame(const std::uint32_t* frame, int width, int height, std::uint8_t* out, int pitch, int scale);
