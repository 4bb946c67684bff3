// Each row kernel in the target's shape beside its plain reference, over a
// whole 160x128 picture's worth of rows, on inputs like the show's: about
// half of the indices blank, 6-bit components. The pairs say what each shape
// buys on this machine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "kernels/kernels.h"

namespace {

// Every kernel sees one 160x128 picture per benchmark iteration, and each item count below is W*H,
// or 20480 pixels.
constexpr std::int32_t W = 160;
constexpr std::int32_t H = 128;

// Inputs are built once and shared read-only by every benchmark, so each reference and target pair
// works on identical data.
struct Inputs {
    std::vector<std::uint32_t> words = std::vector<std::uint32_t>(W * H);
    std::vector<std::uint32_t> more_words = std::vector<std::uint32_t>(W * H);
    std::vector<std::uint8_t> indices = std::vector<std::uint8_t>(W * H);
    std::vector<std::uint8_t> more_indices = std::vector<std::uint8_t>(W * H);
    std::vector<std::uint32_t> table = std::vector<std::uint32_t>(256);
    std::vector<std::uint32_t> more_table = std::vector<std::uint32_t>(256);
    std::vector<std::uint8_t> map = std::vector<std::uint8_t>(256 * 256);
    std::vector<std::int8_t> fades = std::vector<std::int8_t>(FADE_TABLE_SIZE);
    Inputs() {
        std::uint32_t s = 1;
        // A linear congruential generator with a fixed seed gives the same inputs on every run,
        // with no dependence on the standard library's random engines.
        auto next = [&s] { return s = s * 1664525u + 1013904223u; };
        // The mask keeps 6 bits in each of the top three bytes and clears the low byte, so each
        // component is between 0 and 63.
        for (auto& w : words) w = next() & 0x3f3f3f00u;
        for (auto& w : more_words) w = next() & 0x3f3f3f00u;
        // Blank in runs: text on an empty ground.
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // Indices alternate in runs: i from 0 to 23 is blank (0), i from 24 to 47 takes the
            // generator's top byte, and so on. The second set uses runs of 40, so the two sets'
            // blank runs fall out of step.
            indices[i] = (i / 24) % 2 == 0 ? 0 : static_cast<std::uint8_t>(next() >> 24);
            more_indices[i] = (i / 40) % 2 == 0 ? 0 : static_cast<std::uint8_t>(next() >> 24);
        }
        // Table components are limited to 0..31, half of the 6-bit range.
        for (auto& w : table) w = next() & 0x1f1f1f00u;
        for (auto& w : more_table) w = next() & 0x1f1f1f00u;
        // Index 0 looks up zero in both tables, so a blank index contributes nothing.
        table[0] = more_table[0] = 0;
        // The map's 65536 random bytes serve as a 256x256 fire field, as texture rows and as a
        // texture.
        for (auto& p : map) p = static_cast<std::uint8_t>(next() >> 24);
        fill_fade_table(fades.data());
    }
};

// This is a function-local static, so it is built on the first call and every later call returns
// the same object.
const Inputs& inputs() {
    static const Inputs in;
    return in;
}

// Each benchmark runs a full picture per iteration. ClobberMemory keeps the kernel's stores from
// being dropped, and the item count makes the reported rate per pixel.
template <class Run>
void picture_of_rows(benchmark::State& state, Run run) {
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}

void screen_rows(benchmark::State& state, ScreenRow* kernel) {
    // One screen buffer of 2*W words is reused for every row, so only the source row moves through
    // memory.
    std::vector<std::uint32_t> screen(2 * W);
    picture_of_rows(state, [&] {
        for (int y = 0; y < H; ++y) kernel(screen.data(), inputs().words.data() + y * W);
    });
}
BENCHMARK_CAPTURE(screen_rows, reference, screen_row_c);
BENCHMARK_CAPTURE(screen_rows, target, screen_row);

void add_clamped_rows(benchmark::State& state, AddClampedRow* kernel) {
    // The destination is a copy of the words and is updated in place. The whole picture goes in
    // one call of W*H pixels rather than row by row.
    std::vector<std::uint32_t> d = inputs().words;
    picture_of_rows(state, [&] { kernel(d.data(), inputs().more_words.data(), d.data(), W * H); });
}
BENCHMARK_CAPTURE(add_clamped_rows, reference, add_clamped_row_c);
BENCHMARK_CAPTURE(add_clamped_rows, target, add_clamped_row);

void add_colour_rows(benchmark::State& state, AddColourRow* kernel) {
    std::vector<std::uint32_t> d = inputs().words;
    picture_of_rows(state, [&] {
        for (int y = 0; y < H; ++y) {
            kernel(inputs().indices.data() + y * W, d.data() + y * W, W, inputs().table.data());
        }
    });
}
BENCHMARK_CAPTURE(add_colour_rows, reference, add_colour_row_c);
BENCHMARK_CAPTURE(add_colour_rows, target, add_colour_row);

void mix_rows(benchmark::State& state, MixRow* kernel) {
    // The destination is updated in place across iterations, like the add-colour rows, with both
    // index sets and both tables given per row.
    std::vector<std::uint32_t> d = inputs().words;
    picture_of_rows(state, [&] {
        for (int y = 0; y < H; ++y) {
            kernel(inputs().indices.data() + y * W, inputs().more_indices.data() + y * W, d.data() + y * W, W,
                   inputs().table.data(), inputs().more_table.data());
        }
    });
}
BENCHMARK_CAPTURE(mix_rows, reference, mix_row_c);
BENCHMARK_CAPTURE(mix_rows, target, mix_row);

void blur_rows(benchmark::State& state, BlurRow* kernel) {
    std::vector<std::uint32_t> d(W * H);
    picture_of_rows(state, [&] {
        // Row y is paired with row y+1, so there are 127 calls and the last destination row is
        // never written. Items are still counted as W*H.
        for (int y = 0; y + 1 < H; ++y) {
            kernel(inputs().words.data() + y * W, inputs().words.data() + (y + 1) * W, d.data() + y * W, W);
        }
    });
}
BENCHMARK_CAPTURE(blur_rows, reference, blur_row_c);
BENCHMARK_CAPTURE(blur_rows, target, blur_row);

void rise_blurs(benchmark::State& state, RiseBlur* kernel) {
    // The fire is a private copy of the map, blurred in place every iteration. It covers 256x256
    // pixels, so items are counted as 65536 and not W*H.
    std::vector<std::uint8_t> fire(inputs().map);
    for (auto _ : state) {
        kernel(fire.data(), fire.data(), 256, 256);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK_CAPTURE(rise_blurs, reference, rise_blur_c);
BENCHMARK_CAPTURE(rise_blurs, target, rise_blur);

void background_rows(benchmark::State& state, BackgroundRow* kernel) {
    std::vector<std::int32_t> columns(2 * W);
    for (std::int32_t x = 0; x < W; ++x) {
        // Each x gets two source columns, wrapped into 0..127. For example, x=100 gives 75 and
        // 125, and x=120 gives 90 and 150&127 = 22.
        columns[2 * x] = (x * 3 / 4) & 127;
        columns[2 * x + 1] = (x * 5 / 4) & 127;
    }
    std::vector<std::uint32_t> out(W * H);
    picture_of_rows(state, [&] {
        for (int y = 0; y < H; ++y) {
            // Both 128-byte source rows come from the map. The first lies in its first 16384
            // bytes, and the second lies 16384 bytes further on. With y below 128, both stay
            // inside the 65536 bytes.
            kernel(out.data() + y * W, W, inputs().map.data() + y * 128, inputs().map.data() + 16384 + y * 128,
                   columns.data(), inputs().table.data(), inputs().more_table.data());
        }
    });
}
BENCHMARK_CAPTURE(background_rows, reference, background_row_c);
BENCHMARK_CAPTURE(background_rows, target, background_row);

void tile_bands(benchmark::State& state, TileBand* kernel) {
    // The grid has (W/8+1) x (H/8+1) = 21 x 17 corner points. Band j reads grid rows j and j+1.
    // For example, i=1 and j=0 gives {2900, 250}.
    std::vector<GridPoint> grid((W / 8 + 1) * (H / 8 + 1));
    for (int j = 0; j <= H / 8; ++j) {
        for (int i = 0; i <= W / 8; ++i) grid[j * (W / 8 + 1) + i] = {i * 2900 + j * 300, j * 2100 + i * 250};
    }
    std::vector<std::uint32_t> out(W * H);
    picture_of_rows(state, [&] {
        // There are 16 bands of 8 picture rows, each starting at row j*8 of the output.
        for (int j = 0; j < H / 8; ++j) {
            kernel(out.data() + j * 8 * W, W, W / 8, inputs().map.data(), inputs().table.data(),
                   &grid[j * (W / 8 + 1)], &grid[(j + 1) * (W / 8 + 1)]);
        }
    });
}
BENCHMARK_CAPTURE(tile_bands, reference, tile_band_c);
BENCHMARK_CAPTURE(tile_bands, target, tile_band);

void rotozooms(benchmark::State& state, RotozoomClut* kernel) {
    std::vector<std::int32_t> columns(W), rows(H);
    // Steps mix a small stride with a jump of 128 every third column. For example, x=3 gives
    // 231+128 = 359. The mask keeps every value below 16384.
    for (std::int32_t x = 0; x < W; ++x) columns[x] = (x * 77 + (x / 3) * 128) & 16383;
    for (std::int32_t y = 0; y < H; ++y) rows[y] = (y * 131 + (y / 2) * 128) & 16383;
    std::vector<std::uint32_t> out(W * H);
    picture_of_rows(state, [&] {
        kernel(out.data(), W, H, inputs().map.data(), inputs().table.data(), columns.data(), rows.data());
    });
}
BENCHMARK_CAPTURE(rotozooms, reference, rotozoom_clut_c);
BENCHMARK_CAPTURE(rotozooms, target, rotozoom_clut);

void texture_spans(benchmark::State& state, TextureSpan* kernel) {
    std::vector<std::uint8_t> out(W * H);
    picture_of_rows(state, [&] {
        for (int y = 0; y < H; ++y) {
            // Each row starts 999 further on than the one before, so consecutive rows read
            // different parts of the map.
            kernel(out.data() + y * W, inputs().map.data(), W, static_cast<std::uint32_t>(y * 999), 0, 300, 77);
        }
    });
}
BENCHMARK_CAPTURE(texture_spans, reference, texture_span_c);
BENCHMARK_CAPTURE(texture_spans, target, texture_span);

void fade_clut_rows(benchmark::State& state, FadeRowClut* kernel) {
    std::vector<std::uint32_t> out = inputs().words;
    picture_of_rows(state, [&] {
        for (int y = 0; y < H; ++y) {
            // The fade works in place on out, and the fifth argument grows by 512 per row. For
            // example, row 3 passes 1536.
            kernel(out.data() + y * W, out.data() + y * W, inputs().indices.data() + y * W, inputs().table.data(),
                   static_cast<std::uint32_t>(y) << 9, 100, W, inputs().fades.data());
        }
    });
}
BENCHMARK_CAPTURE(fade_clut_rows, reference, fade_row_clut_c);
BENCHMARK_CAPTURE(fade_clut_rows, target, fade_row_clut);

}  // namespace
