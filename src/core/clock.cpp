// The DemoClock and the tick sources the engine owns.
#include "core/clock.h"

#include <chrono>

namespace {

// The steady clock in milliseconds, cut to 32 bits; clock_now subtracts in unsigned arithmetic, so
// a wrap between origin and now still gives the right difference.
std::uint32_t monotonic_ticks() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Fixed step: the frame counter drives the ticks.
int fixed_fps = 0;
std::uint64_t fixed_frame = 0;

std::uint32_t fixed_ticks() {
    // Floor of frame * 1000 / fps, e.g. at 60 fps frame 1 reads 16 ms and frame 3 reads 50 ms.
    return static_cast<std::uint32_t>(fixed_frame * 1000u / static_cast<std::uint64_t>(fixed_fps));
}
void fixed_advance() { ++fixed_frame; }

const TickSource FIXED_STEP = {fixed_ticks, fixed_advance};

const TickSource* tick_source = &MONOTONIC_TICKS;
std::uint32_t clock_origin = 0;

}  // namespace

const TickSource MONOTONIC_TICKS = {monotonic_ticks, nullptr};

// clock_origin stays as taken from the old source; clock_now measures from it until the next
// clock_reset.
void clock_use_source(const TickSource* source) { tick_source = source; }

void clock_use_fixed_step(int frames_per_second) {
    fixed_fps = frames_per_second;
    fixed_frame = 0;
    tick_source = &FIXED_STEP;
}

void clock_set_fixed_frame(std::uint64_t frame) {
    if (tick_source == &FIXED_STEP) fixed_frame = frame;
}

bool clock_is_fixed_step() { return tick_source == &FIXED_STEP; }

void clock_frame_presented() {
    if (tick_source->frame_presented) tick_source->frame_presented();
}

void clock_reset() { clock_origin = tick_source->ticks_ms(); }

std::int32_t clock_now() {
    // The millisecond difference becomes microseconds, e.g. 1500 ms since the origin reads
    // 1,500,000.
    return static_cast<std::int32_t>((tick_source->ticks_ms() - clock_origin) * 1000u);
}
