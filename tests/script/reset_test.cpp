// The whole show reset in one process: played through the 3D plane to 150 s,
// reset and played again, every frame is the same; reset and caught up to
// 140 s, the frames are those of a fresh program started there.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/frame_hashes.h"
#include "core/clock.h"
#include "core/display.h"
#include "core/player.h"
#include "pictures/bitmap.h"
#include "pictures/slots.h"
#include "script/show.h"
#include "support/test_support.h"

namespace {

std::vector<std::uint64_t> frames;
void hash_frame(std::int32_t) { frames.push_back(fnv1a64(screen_pixels, sizeof screen_pixels)); }
void present_screen() { present_frame(pixels32(get_picture(SCREEN_PICTURE))); }

// Plays from `from` to `until` seconds on the fixed step at 60 frames per
// second and returns the hash of every frame.
std::vector<std::uint64_t> play(double from, double until) {
    frames.clear();
    show_from = seconds(from);
    show_until = seconds(until);
    clock_use_fixed_step(60);
    clock_reset();
    run_timeline();
    return frames;
}

TEST(ShowReset, PlaysTheSameFramesAgainAndCatchesUpLikeAFreshStart) {
    ASSERT_EQ(chdir(data_dir().c_str()), 0);
    Show show = sixbit_show();
    init_display();
    show.prepare();
    init_pictures(show.tracks, show.file_name);
    player_setup({show.tracks, get_picture, present_screen, nullptr, 0, nullptr, 0, show.band_effect});
    frame_presented_hook = hash_frame;

    std::vector<std::uint64_t> first = play(0, 150);
    ASSERT_EQ(first.size(), 9000u);
    show.reset();
    std::vector<std::uint64_t> again = play(0, 150);
    EXPECT_TRUE(again == first) << "the second run from 0 s differs from the first";

    // Into the 3D plane: its fire texture, camera and palettes as a fresh
    // start would have them.
    show.reset();
    std::vector<std::uint64_t> late = play(140, 141);
    RunResult fresh = run_command(headless_program_path() + " -nosound --fixed-fps 60 --start 140 --until 141" +
                                  " --no-menu --data " + data_dir() + " --frame-hashes -");
    ASSERT_EQ(fresh.status, 0) << fresh.output;
    std::vector<std::uint64_t> expected;
    for (std::size_t at = fresh.output.find("frame "); at != std::string::npos;
         at = fresh.output.find("\nframe ", at + 1)) {
        unsigned long long hash = 0;
        long k = 0;
        int t = 0;
        if (std::sscanf(fresh.output.c_str() + at + (fresh.output[at] == '\n' ? 1 : 0), "frame %ld %d %llx", &k, &t,
                        &hash) == 3) {
            expected.push_back(hash);
        }
    }
    ASSERT_EQ(expected.size(), 60u) << fresh.output;
    EXPECT_TRUE(late == expected) << "a reset and catch-up to 140 s differs from a fresh --start 140";
    frame_presented_hook = nullptr;
    release_pictures();
}

}  // namespace
