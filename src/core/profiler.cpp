// The effect profiler: one open measurement at a time, seven fixed rows.
#include "core/profiler.h"

#include <chrono>
#include <cstdio>

#include "core/clock.h"

ProfileEntry profile_table[PROFILE_ROWS] = {
    {PROFILE_REFRESH, 0, 0, "Refresh"},
};

namespace {

bool real_time = false;
// The reading at the start: demo microseconds, or in real time nanoseconds
// of the steady clock.
std::int64_t profile_stamp = 0;

std::int64_t profile_clock() {
    if (!real_time) return clock_now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Microseconds between two readings. Demo readings are compared as 32-bit
// differences, so a wrapping demo clock is fine; nanoseconds are divided in
// 32 bits where they fit (on a CPU without a divider a 64-bit division is a
// library call of hundreds of instructions).
std::int32_t profile_interval(std::int64_t from, std::int64_t to) {
    if (!real_time) return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
    const std::int64_t ns = to - from;
    if (ns >= 0 && ns <= 0xffffffff) return static_cast<std::int32_t>(static_cast<std::uint32_t>(ns) / 1000u);
    return static_cast<std::int32_t>(ns / 1000);
}
}  // namespace

void profile_set_rows(const ProfileRow* rows, int count) {
    for (int i = 1; i < PROFILE_ROWS; ++i) {
        bool named = i <= count;
        profile_table[i] = {named ? rows[i - 1].key : 0, 0, 0, named ? rows[i - 1].name : ""};
    }
    profile_table[0].total_us = profile_table[0].count = 0;
}

void profile_use_real_time(bool enabled) { real_time = enabled; }

void profile_start() { profile_stamp = profile_clock(); }

namespace {

void book(std::uintptr_t key, std::int32_t us, std::int32_t calls) {
    for (ProfileEntry& row : profile_table) {
        if (row.key == key) {
            row.total_us += us;
            row.count += calls;
        }
    }
}

}  // namespace

void profile_stop(std::uintptr_t key) { book(key, profile_interval(profile_stamp, profile_clock()), 1); }
void profile_stop_part(std::uintptr_t key) { book(key, profile_interval(profile_stamp, profile_clock()), 0); }

void profile_stop_shared(const std::uintptr_t* keys, int count) {
    if (count <= 0) return;
    const std::int32_t d = profile_interval(profile_stamp, profile_clock());
    for (int k = 0; k < count; ++k) book(keys[k], d / count + (k == 0 ? d % count : 0), 0);
}

void profile_report() {
    std::printf("Timing results (average):\n");
    for (const ProfileEntry& row : profile_table) {
        if (row.name == nullptr || row.name[0] == '\0') continue;
        if (row.count == 0) {
            std::printf("%s n/a\n", row.name);
            continue;
        }
        float average = static_cast<float>(row.total_us) * 0.001f * (1.0f / static_cast<float>(row.count));
        std::printf("%s %fms\n", row.name, static_cast<double>(average));
    }
}
