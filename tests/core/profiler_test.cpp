// Profiler rows and their report.
#include <cstdio>
#include <string>

#include "core/clock.h"
#include "core/effect.h"
#include "core/profiler.h"
#include "support/test_support.h"

namespace {

// The fake clock reads this counter as whole milliseconds, and nothing moves it but the test
// itself, between a start and the matching stop.
std::uint32_t fake_ms = 0;
std::uint32_t fake_ticks() { return fake_ms; }
const TickSource FAKE = {fake_ticks, nullptr};

void render_a(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}

TEST(Profiler, MeasuresWholeMillisecondsPerKeyAndReportsAverages) {
    clock_use_source(&FAKE);
    clock_reset();
    // The given rows fill table slots 1 and 2 in order, after the refresh row at slot 0; the Twirl
    // row's key 0 is never stopped, so the report shows it as n/a.
    const ProfileRow rows[] = {{profile_key(render_a), "Background zoom"}, {0, "Twirl"}};
    profile_set_rows(rows, 2);

    // Two renders: 3 ms and under a millisecond (counted, adds 0).
    profile_start();
    fake_ms += 3;
    profile_stop(profile_key(render_a));
    profile_start();
    // No milliseconds pass, so this adds 0 but is still counted: 3000 us over 2 calls averages 1.5
    // ms.
    profile_stop(profile_key(render_a));
    // A key no row knows is dropped.
    profile_start();
    fake_ms += 5;
    profile_stop(12345);
    // The present.
    profile_start();
    fake_ms += 1;
    profile_stop(PROFILE_REFRESH);

    EXPECT_EQ(profile_table[1].total_us, 3000);
    EXPECT_EQ(profile_table[1].count, 2);
    EXPECT_EQ(profile_table[0].total_us, 1000);

    // The report runs in a child with stdout sent to stderr, where the expected text is matched:
    // the refresh row first, then the rows in their given order.
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            profile_report();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        regex_literal("Timing results (average):\nRefresh 1.000000ms\nBackground zoom 1.500000ms\n"
                      "Twirl n/a\n"));
}

void render_b(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}

TEST(Profiler, RendersDrawnTogetherShareTheirTimeEqually) {
    clock_use_source(&FAKE);
    clock_reset();
    const ProfileRow rows[] = {{profile_key(render_a), "Twirl"}, {profile_key(render_b), "Adding with clamping"}};
    profile_set_rows(rows, 2);
    // 7 ms of rows drawn by both: 3.5 ms each, the odd microsecond to the
    // first; no call counted.
    const std::uintptr_t keys[] = {profile_key(render_a), profile_key(render_b)};
    profile_start();
    fake_ms += 7;
    profile_stop_shared(keys, 2);
    EXPECT_EQ(profile_table[1].total_us, 3500);
    EXPECT_EQ(profile_table[2].total_us, 3500);
    profile_start();
    fake_ms += 1;
    profile_stop_shared(keys, 0);
    profile_start();
    fake_ms += 1;
    const std::uintptr_t three[] = {profile_key(render_a), profile_key(render_b), profile_key(render_b)};
    // 1000 us split three ways gives 334 to the first key and 333 to each of the others; render_b
    // is listed twice, so it takes two shares, 666.
    profile_stop_shared(three, 3);
    EXPECT_EQ(profile_table[1].total_us, 3500 + 334);
    EXPECT_EQ(profile_table[2].total_us, 3500 + 2 * 333);
    EXPECT_EQ(profile_table[1].count, 0);
    EXPECT_EQ(profile_table[2].count, 0);
}

TEST(Clock, FixedStepNeverDrifts) {
    clock_use_fixed_step(60);
    clock_reset();
    std::vector<std::int32_t> seen;
    // Each time comes from the frame count, not from summed steps: frame 4 is 4000/60 = 66.67 ms,
    // cut to 66, where summed 16 ms steps would give 64.
    for (int k = 0; k < 7; ++k) {
        seen.push_back(clock_now());
        clock_frame_presented();
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 16000, 33000, 50000, 66000, 83000, 100000}));
    for (int k = 7; k < 60; ++k) clock_frame_presented();
    EXPECT_EQ(clock_now(), 1000000);
    // The clock source is shared by every test, so the real ticks are put back here.
    clock_use_source(&MONOTONIC_TICKS);
}

}  // namespace
