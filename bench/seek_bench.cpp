// A seek in the real show: the show reset, caught up entry by entry to the
// target as --start does, and the frame at the target played and composed.
// The worst case is a seek to the end, which passes every entry of the show.
// Needs the generated asset pack (SIXBIT_DATA_DIR, a build's data folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "core/display.h"
#include "core/player.h"
#include "pictures/bitmap.h"
#include "pictures/slots.h"
#include "script/show.h"

namespace {

bool show_loaded = false;

void present_screen_picture() { present_frame(pixels32(get_picture(SCREEN_PICTURE))); }

// The show as the program starts it, on the fixed step at 60 frames per
// second, once per process.
bool load_show() {
    if (show_loaded) return true;
    if (chdir(SIXBIT_DATA_DIR) != 0) return false;
    Show show = sixbit_show();
    clock_use_fixed_step(60);
    clock_reset();
    init_display();
    show.prepare();
    init_pictures(show.tracks, show.file_name);
    player_setup({show.tracks, get_picture, present_screen_picture, show.reset, 1000000 / 60, show.scenes,
                  show.scene_count, show.band_effect});
    player_begin();
    show_loaded = true;
    return true;
}

void BM_SeekTo(benchmark::State& state) {
    if (!load_show()) {
        state.SkipWithError("cannot change to the asset pack " SIXBIT_DATA_DIR);
        return;
    }
    const auto target = static_cast<std::int32_t>(state.range(0)) * 1000;
    for (auto _ : state) {
        player_seek(target);
        if (!player_step()) state.SkipWithError("the show ended");
        benchmark::DoNotOptimize(screen_pixels[0]);
    }
    state.counters["demo_s"] = target / 1e6;
}
// Milliseconds: the end, the 3D plane, the second swarm, early on.
BENCHMARK(BM_SeekTo)->Arg(184999)->Arg(140000)->Arg(160000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
