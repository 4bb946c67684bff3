// The pace of frames shown on a clock.
#include "platform/posix/frame_pace.h"

std::uint32_t frame_pace_wait(FramePace* pace, int fps, std::uint32_t now) {
    // The frame's slot counts from the origin in whole milliseconds, so the
    // rounding never adds up: fps slots take exactly one second.
    ++pace->frames;
    auto due = static_cast<std::uint32_t>(pace->origin + pace->frames * 1000u / static_cast<std::uint64_t>(fps));
    if (pace->started && static_cast<std::int32_t>(due - now) > 0) return due - now;
    // The first frame, or a late one: a new origin, so a slow frame is not
    // followed by a burst.
    pace->started = true;
    pace->origin = now;
    pace->frames = 0;
    return 0;
}
