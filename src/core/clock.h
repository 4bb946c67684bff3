// The DemoClock: microseconds since an origin taken at start-up, derived from
// a millisecond tick source. The source is SDL's ticks unless the program runs
// on the fixed-step clock, where frame k reads floor(k * 1000 / fps) ms.
#pragma once

#include <cstdint>

// A millisecond tick source, swappable for tests and the fixed-step mode.
struct TickSource {
    std::uint32_t (*ticks_ms)();
    void (*frame_presented)();  // advances a fixed-step source; may be null
};

extern const TickSource SDL_TICKS;

void clock_use_source(const TickSource* source);
// Switches to the fixed-step source: no waiting, never drifts.
void clock_use_fixed_step(int frames_per_second);
bool clock_is_fixed_step();
// Called by the player after every presented frame.
void clock_frame_presented();

// clock_origin = current ticks.
void clock_reset();
// (ticks - clock_origin) * 1000 in 32-bit arithmetic.
std::int32_t clock_now();
