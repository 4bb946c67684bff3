// The end-of-run report on standard output.
#pragma once

#include <cstdint>

// "%i Frames rendered in %f secs." with the demo time reached, then "%f FPS"
// over the seconds actually played (the demo time reached less the start
// time), then the profiler's table. Zero seconds played give 0 FPS.
void print_report(std::int32_t frames, std::int32_t demo_time_reached, std::int32_t start_time);
