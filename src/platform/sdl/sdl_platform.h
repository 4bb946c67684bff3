// The SDL 1.2 platform: a window (or the whole screen) showing the 320x240
// screen scaled by a whole number, keyboard and joystick, the sound device.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern const Platform SDL_PLATFORM;

// A window's pace: the n-th frame after the pace's origin is due at
// origin + floor(n * 1000 / fps) ms, so frames come exactly fps a second on
// average. The first frame and a late one start a new origin at their time.
struct FramePace {
    bool started = false;
    std::uint32_t origin = 0;  // ms
    std::uint64_t frames = 0;  // since the origin
};
// After a frame presented at `now` (ms): how long to wait for its slot.
std::uint32_t frame_pace_wait(FramePace* pace, int fps, std::uint32_t now);

// Copies a `width` x `height` frame `scale` times larger into 32-bit pixel
// memory whose rows are `pitch` bytes apart: nearest neighbour, every source
// pixel an exact scale x scale block.
void scale_frame(const std::uint32_t* frame, int width, int height, std::uint8_t* out, int pitch, int scale);
