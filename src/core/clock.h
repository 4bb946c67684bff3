// The DemoClock: microseconds since an origin taken at start-up, derived from
// a millisecond tick source. A platform supplies the source (SDL's ticks, the
// browser's clock); the engine has a monotonic source of its own and the
// fixed-step source, where frame k reads floor(k * 1000 / fps) ms.
#pragma once

#include <cstdint>

// A millisecond tick source, swappable for platforms, tests and the fixed step.
struct TickSource {
    std::uint32_t (*ticks_ms)();
    // After each presented frame: advances a fixed-step source, paces a
    // window; may be null.
    void (*frame_presented)();
};

// The process's monotonic clock in milliseconds.
extern const TickSource MONOTONIC_TICKS;

void clock_use_source(const TickSource* source);
// Switches to the fixed-step source at frame 0: no waiting, never drifts.
void clock_use_fixed_step(int frames_per_second);
// Moves a fixed-step source to frame `frame` (seeking); no effect otherwise.
void clock_set_fixed_frame(std::uint64_t frame);
// Whether the fixed-step source is in use.
bool clock_is_fixed_step();
// Called by the player after every presented frame.
void clock_frame_presented();

// clock_origin = current ticks.
void clock_reset();
// (ticks - clock_origin) * 1000 in 32-bit arithmetic.
std::int32_t clock_now();
