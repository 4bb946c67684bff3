// Zoomers and warps on the pictures the show gives them: 128x128 CLUT
// sources (256x256 maps for the warps) into a 160x128 truecolor layer.
// Items are destination pixels, to read beside BM_MemcpyBaseline.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "effects/background_zoom.h"
#include "effects/dummy_copy.h"
#include "effects/tile_effects.h"
#include "effects/zoomrotator.h"
#include "pictures/bitmap.h"

namespace {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 128;
constexpr std::int32_t FRAME = 16000;  // about one frame at 60 per second

// A CLUT picture with a busy pattern and a full palette.
Bitmap* clut_picture(int width, int height, unsigned seed) {
    Bitmap* b = create_bitmap(width, height, DEPTH_CLUT);
    for (std::uint32_t i = 0; i < 256; ++i) b->palette[i] = b->base_palette[i] = rgb18(i & 63, (i >> 2) & 63, (i * seed) & 63);
    for (int k = 0; k < width * height; ++k) static_cast<std::uint8_t*>(b->pixels)[k] = static_cast<std::uint8_t>(k * seed + (k >> 7));
    return b;
}

// Runs one effect entry for as many frames as the benchmark asks, moving
// through the entry as the show would.
void run_entry(benchmark::State& state, EffectInit init, EffectRender render, EffectDone done, void* params,
               Bitmap* src1, Bitmap* src2, std::int32_t duration) {
    Bitmap* dst = create_bitmap(WIDTH, HEIGHT, DEPTH_TRUECOLOR);
    EffectState entry = init(params, src1, src2, duration);
    std::int32_t elapsed = 0;
    for (auto _ : state) {
        render(entry, src1, src2, dst, elapsed, duration);
        benchmark::DoNotOptimize(dst->pixels);
        benchmark::ClobberMemory();
        elapsed = (elapsed + FRAME) % duration;
    }
    done(entry);
    release_bitmap(dst);
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}

void BM_BackgroundZoom(benchmark::State& state) {
    BackgroundZoomParams z1 = {4, -1.8f, 9.8f, 4, 20, 1, 1};
    Bitmap* from = clut_picture(128, 128, 3);
    Bitmap* to = clut_picture(128, 128, 5);
    run_entry(state, background_zoom_init, background_zoom_render, background_zoom_done, &z1, from, to, 5000000);
    release_bitmap(from);
    release_bitmap(to);
}
BENCHMARK(BM_BackgroundZoom);

void BM_Zoom(benchmark::State& state) {
    ZoomParams params = {0.5f, 4.0f};
    Bitmap* source = clut_picture(128, 128, 3);
    run_entry(state, zoom_init, zoom_render, zoom_done, &params, source, nullptr, 5000000);
    release_bitmap(source);
}
BENCHMARK(BM_Zoom);

void BM_Zoomrotator(benchmark::State& state) {
    ZoomrotatorParams r1 = {0, 32, 5, 0, 720, 1};
    Bitmap* source = clut_picture(128, 128, 3);
    run_entry(state, zoomrotator_init, zoomrotator_render, zoomrotator_done, &r1, source, nullptr, 20000000);
    release_bitmap(source);
}
BENCHMARK(BM_Zoomrotator);

void BM_Twirl(benchmark::State& state) {
    Bitmap* map = clut_picture(256, 256, 3);
    run_entry(state, twirl_init, twirl_render, twirl_done, nullptr, map, nullptr, 5000000);
    release_bitmap(map);
}
BENCHMARK(BM_Twirl);

void BM_Wobble(benchmark::State& state) {
    Bitmap* map = clut_picture(256, 256, 3);
    run_entry(state, wobble_init, wobble_render, wobble_done, nullptr, map, nullptr, 7000000);
    release_bitmap(map);
}
BENCHMARK(BM_Wobble);

void BM_Ripple(benchmark::State& state) {
    Bitmap* map = clut_picture(256, 256, 3);
    run_entry(state, ripple_init, ripple_render, ripple_done, nullptr, map, nullptr, 3000000);
    release_bitmap(map);
}
BENCHMARK(BM_Ripple);

void BM_DummyCopy(benchmark::State& state) {
    Bitmap* source = clut_picture(WIDTH, HEIGHT, 3);
    run_entry(state, dummy_copy_init, dummy_copy_render, dummy_copy_done, nullptr, source, nullptr, 1000000);
    release_bitmap(source);
}
BENCHMARK(BM_DummyCopy);

}  // namespace
