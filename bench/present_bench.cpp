// The present and the memcpy baseline that every effect's figure is set
// beside: the same 81,920 bytes (a 160x128 truecolor picture) moved once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/display.h"

namespace {

constexpr int PICTURE_PIXELS = PICTURE_WIDTH * PICTURE_HEIGHT;

// Both buffers start on a page: two vectors of this size can land a few bytes
// past a multiple of 4096 apart, where the copy's loads and stores alias in
// the CPU's store forwarding and the baseline runs many times slower.
struct PageBuffer {
    std::uint32_t* words = static_cast<std::uint32_t*>(std::aligned_alloc(4096, PICTURE_PIXELS * 4));
    ~PageBuffer() { std::free(words); }
};

void BM_MemcpyBaseline(benchmark::State& state) {
    PageBuffer from, to;
    for (int i = 0; i < PICTURE_PIXELS; ++i) from.words[i] = 0x01020300u;
    for (auto _ : state) {
        std::memcpy(to.words, from.words, PICTURE_PIXELS * 4);
        benchmark::DoNotOptimize(to.words);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PICTURE_PIXELS);
}
BENCHMARK(BM_MemcpyBaseline);

void BM_PresentFrame(benchmark::State& state) {
    std::vector<std::uint32_t> picture(PICTURE_PIXELS, 0x3f203f00u);
    std::vector<std::uint32_t> screen(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (auto _ : state) {
        draw_screen(reinterpret_cast<std::uint8_t*>(screen.data()), SCREEN_WIDTH * 4, picture.data());
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PICTURE_PIXELS);
}
BENCHMARK(BM_PresentFrame);

}  // namespace
