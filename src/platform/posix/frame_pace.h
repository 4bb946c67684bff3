// A window's pace (or a framebuffer's without a vertical blank to wait for):
// the n-th frame after the pace's origin is due at origin + floor(n * 1000 /
// fps) ms, so frames come exactly fps a second on average. The first frame
// and a late one start a new origin at their time.
#pragma once

#include <cstdint>

struct FramePace {
    bool started = false;
    std::uint32_t origin = 0;  // ms
    std::uint64_t frames = 0;  // since the origin
};
// After a frame presented at `now` (ms): how long to wait for its slot.
std::uint32_t frame_pace_wait(FramePace* pace, int fps, std::uint32_t now);
