// Pixel operators on 160x128 pictures, one render per iteration, reported
// per pixel so that the figures sit beside BM_MemcpyBaseline. The combiners
// and the blur run in place, as the show runs them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "effects/combine.h"
#include "effects/copy.h"
#include "effects/crossfade.h"
#include "effects/filters.h"
#include "effects/paladjust.h"
#include "pictures/bitmap.h"

namespace {

constexpr int W = 160;
constexpr int H = 128;
constexpr int PIXELS = W * H;

// A picture of random pixels (or indices) with a random palette.
struct BenchPicture {
    Bitmap* bitmap;
    BenchPicture(int width, int height, int depth, unsigned seed) : bitmap(create_bitmap(width, height, depth)) {
        std::mt19937 random(seed);
        auto component = [&random] { return static_cast<std::uint32_t>(random() % 64); };
        for (int i = 0; i < width * height; ++i) {
            if (depth == DEPTH_TRUECOLOR) {
                pixels32(bitmap)[i] = rgb18(component(), component(), component());
            } else {
                pixels8(bitmap)[i] = static_cast<std::uint8_t>(random());
            }
        }
        if (depth != DEPTH_TRUECOLOR) {
            for (int i = 0; i < 256; ++i) bitmap->palette[i] = bitmap->base_palette[i] =
                rgb18(component(), component(), component());
        }
    }
    ~BenchPicture() { release_bitmap(bitmap); }
    BenchPicture(const BenchPicture&) = delete;
    BenchPicture& operator=(const BenchPicture&) = delete;
};

void run_render(benchmark::State& state, EffectRender render, EffectState effect, Bitmap* src1, Bitmap* src2,
                Bitmap* dst, std::int32_t elapsed, std::int32_t duration, std::int64_t items) {
    for (auto _ : state) {
        render(effect, src1, src2, dst, elapsed, duration);
        benchmark::DoNotOptimize(dst == nullptr ? src1->pixels : dst->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * items);
}

// Two-source combiners, dst = src1 as in the script.
void combine_bench(benchmark::State& state, EffectRender render) {
    BenchPicture screen(W, H, DEPTH_TRUECOLOR, 1), layer(W, H, DEPTH_TRUECOLOR, 2);
    run_render(state, render, 1, screen.bitmap, layer.bitmap, screen.bitmap, 0, 1, PIXELS);
}
void BM_AddCombine(benchmark::State& state) { combine_bench(state, AddCombine_render); }
void BM_SubCombine(benchmark::State& state) { combine_bench(state, SubCombine_render); }
void BM_SubWrapCombine(benchmark::State& state) { combine_bench(state, SubWrapCombine_render); }
void BM_AddWrapCombine(benchmark::State& state) { combine_bench(state, AddWrapCombine_render); }
void BM_Combine50p(benchmark::State& state) { combine_bench(state, Combine50p_render); }
void BM_Combine25p(benchmark::State& state) { combine_bench(state, Combine25p_render); }
BENCHMARK(BM_AddCombine);
BENCHMARK(BM_SubCombine);
BENCHMARK(BM_SubWrapCombine);
BENCHMARK(BM_AddWrapCombine);
BENCHMARK(BM_Combine50p);
BENCHMARK(BM_Combine25p);

// Filters in place.
void filter_bench(benchmark::State& state, EffectRender render) {
    BenchPicture picture(W, H, DEPTH_TRUECOLOR, 3);
    run_render(state, render, 1, picture.bitmap, picture.bitmap, picture.bitmap, 0, 1, PIXELS);
}
void BM_Simpleblur(benchmark::State& state) { filter_bench(state, Simpleblur_render); }
void BM_Stripeblur(benchmark::State& state) { filter_bench(state, Stripeblur_render); }
void BM_edgedet(benchmark::State& state) { filter_bench(state, edgedet_render); }
BENCHMARK(BM_Simpleblur);
BENCHMARK(BM_Stripeblur);
BENCHMARK(BM_edgedet);

// Full-screen copies of a CLUT picture onto the screen picture.
CopyParams full_screen = {0, 0, 159, 127, 0, 0, 159, 127, 0, 0, 0, 0};

void BM_CopyCon(benchmark::State& state) {
    BenchPicture source(W, H, DEPTH_CLUT, 4), screen(W, H, DEPTH_TRUECOLOR, 5);
    run_render(state, CopyCon_render, reinterpret_cast<EffectState>(&full_screen), source.bitmap, nullptr,
               screen.bitmap, 0, 1000, PIXELS);
}
void BM_Copyadd(benchmark::State& state) {
    BenchPicture source(W, H, DEPTH_CLUT, 4), screen(W, H, DEPTH_TRUECOLOR, 5);
    run_render(state, Copyadd_render, reinterpret_cast<EffectState>(&full_screen), source.bitmap, nullptr,
               screen.bitmap, 0, 1000, PIXELS);
}
BENCHMARK(BM_CopyCon);
BENCHMARK(BM_Copyadd);

// The white flash (T3) half way: the palette is scaled every frame.
WeightedCopyParams flash = {0, 0, 159, 127, 0, 0, 159, 127, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};

void BM_Copytrans(benchmark::State& state) {
    BenchPicture source(W, H, DEPTH_CLUT, 6), screen(W, H, DEPTH_TRUECOLOR, 7);
    run_render(state, Copytrans_render, reinterpret_cast<EffectState>(&flash), source.bitmap, nullptr,
               screen.bitmap, 1000000, 2000000, PIXELS);
}
BENCHMARK(BM_Copytrans);

// The end scroller (X3) half way through its 20 seconds, sources as tall as its pictures.
WeightedCopyParams end_scroller = {0, 0, 159, 1728, 0, 0, 159, 127, 0, 864, 0, 0, -1, 0, 2, 0.25f, 0, 0};

void BM_CopyXfade(benchmark::State& state) {
    BenchPicture endb(W, 1729, DEPTH_CLUT, 8), end(W, 1729, DEPTH_CLUT, 9), screen(W, H, DEPTH_TRUECOLOR, 10);
    run_render(state, CopyXfade_render, reinterpret_cast<EffectState>(&end_scroller), endb.bitmap, end.bitmap,
               screen.bitmap, 10500000, 20000000, PIXELS);
}
BENCHMARK(BM_CopyXfade);

// paladjust changes no pixel: reported per palette entry (256 per frame).
PaladjustParams fade_in = {0, 1};

void BM_paladjust(benchmark::State& state) {
    BenchPicture picture(W, H, DEPTH_CLUT, 11);
    run_render(state, paladjust_render, reinterpret_cast<EffectState>(&fade_in), picture.bitmap, nullptr, nullptr,
               500000, 1000000, 256);
}
BENCHMARK(BM_paladjust);

}  // namespace
