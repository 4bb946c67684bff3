// The end-of-run report on standard output.
#pragma once

#include <cstdint>

// "%i Frames rendered in %f secs." with the demo time reached, then "%f FPS":
// the frames over the time played (on the fixed step, the frames' own time;
// otherwise the clock's time from the first frame to the end, whatever the
// seeks and skips did to demo time), then the profiler's table. No time
// played gives 0 FPS. The caller flushes standard output and checks it.
void print_report(std::int32_t frames, std::int32_t demo_time_reached, std::int64_t time_played);
