// The end-of-run report. Every step is single precision, as the handheld's
// report always was.
#include "app/report.h"

#include <cstdio>

#include "core/profiler.h"

void print_report(std::int32_t frames, std::int32_t demo_time_reached, std::int64_t time_played) {
    float secs = static_cast<float>(demo_time_reached) * 0.000001f;
    std::printf("%i Frames rendered in %f secs.\n", static_cast<int>(frames), static_cast<double>(secs));
    float played = static_cast<float>(time_played) * 0.000001f;
    // No time played (a quit before the first frame) means no rate at all,
    // not 0 x infinity.
    float fps = played > 0.0f ? static_cast<float>(frames) * (1.0f / played) : 0.0f;
    std::printf("%f FPS\n", static_cast<double>(fps));
    profile_report();
}
