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
std::uint32_t profile_stamp = 0;

// Readings are compared as 32-bit differences, so a wrapping source is fine.
std::uint32_t profile_clock() {
    if (!real_time) return static_cast<std::uint32_t>(clock_now());
    auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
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

void profile_stop(std::uintptr_t key) {
    auto d = static_cast<std::int32_t>(profile_clock() - profile_stamp);
    for (ProfileEntry& row : profile_table) {
        if (row.key == key) {
            row.total_us += d;
            row.count += 1;
        }
    }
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
