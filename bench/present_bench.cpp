// The present and the memcpy baseline that every effect's figure is set
// beside: the same 81,920 bytes (a 160x128 truecolor picture) moved once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/display.h"

namespace {

constexpr int PICTURE_PIXELS = PICTURE_WIDTH * PICTURE_HEIGHT;

void BM_MemcpyBaseline(benchmark::State& state) {
    std::vector<std::uint32_t> from(PICTURE_PIXELS, 0x01020300u), to(PICTURE_PIXELS);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), PICTURE_PIXELS * 4);
        benchmark::DoNotOptimize(to.data());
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
