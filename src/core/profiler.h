// The effect profiler: seven rows (the present and the six most expensive
// renders), averaged per call and printed at the end of the run.
#pragma once

#include <cstdint>

struct ProfileEntry {
    std::uintptr_t key;  // a render function, or 1 for the present
    std::int32_t total_us;
    std::int32_t count;
    const char* name;
};

constexpr int PROFILE_ROWS = 7;
constexpr std::uintptr_t PROFILE_REFRESH = 1;

// A row that a show asks for: the render it times and the name it prints.
struct ProfileRow {
    std::uintptr_t key;
    const char* name;
};

// Row 0 is always "Refresh" (key 1); the show names rows 1..6 in report order.
extern ProfileEntry profile_table[PROFILE_ROWS];
// Sets rows 1..count (at most PROFILE_ROWS - 1) and clears every total.
void profile_set_rows(const ProfileRow* rows, int count);

// In fixed-step mode the demo clock does not move during a frame, so the
// profiler then measures real elapsed time, to the microsecond.
void profile_use_real_time(bool enabled);

void profile_start();
void profile_stop(std::uintptr_t key);
// As profile_stop without counting a call: more of a call already counted.
void profile_stop_part(std::uintptr_t key);
// As profile_stop for work that several renders did together (each call
// already counted): the time since profile_start in equal shares, one to the
// rows of each of the `count` keys (the first takes what does not divide).
void profile_stop_shared(const std::uintptr_t* keys, int count);
// "Timing results (average):" and one "%s %fms" line per row; a row that
// never ran prints "n/a".
void profile_report();
