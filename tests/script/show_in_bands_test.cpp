// The whole show with the band runs and without: every frame the same, on
// any build (where the runs do not pay, the show plays without them; here
// both ways are played).
#include <unistd.h>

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

// The whole show at `fps` on the fixed step, the hash of every frame.
std::vector<std::uint64_t> play(const Show& show, const BandEffect* (*band_form)(EffectRender), int fps) {
    show.reset();
    player_setup({show.tracks, get_picture, present_screen, nullptr, 0, nullptr, 0, band_form});
    frames.clear();
    show_from = 0;
    show_until = SHOW_LENGTH;
    clock_use_fixed_step(fps);
    clock_reset();
    run_timeline();
    return frames;
}

TEST(ShowInBands, EveryFrameIsTheFrameOfWholeRenders) {
    ASSERT_EQ(chdir(data_dir().c_str()), 0);
    const Show show = sixbit_show();
    init_display();
    show.prepare();
    init_pictures(show.tracks, show.file_name);
    frame_presented_hook = hash_frame;
    for (int fps : {60, 7}) {
        const std::vector<std::uint64_t> whole = play(show, nullptr, fps);
        const std::vector<std::uint64_t> banded = play(show, band_effect, fps);
        ASSERT_EQ(whole.size(), static_cast<std::size_t>(fps) * 185) << fps << " fps";
        ASSERT_EQ(banded.size(), whole.size()) << fps << " fps";
        for (std::size_t k = 0; k < whole.size(); ++k) {
            ASSERT_EQ(banded[k], whole[k]) << "frame " << k << " at " << fps << " fps";
        }
    }
    frame_presented_hook = nullptr;
    show_until = SHOW_LENGTH;
    release_pictures();
}

}  // namespace
