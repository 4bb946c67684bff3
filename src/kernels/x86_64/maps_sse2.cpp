// The map and zoom rows in SSE2. Only the low bits of the coordinates pick a
// source pixel (bits 8-15 of a tile coordinate, bits 0-13 of a rotozoom
// offset), and those bits of a sum depend on nothing but the low 16 bits of
// what is added: the coordinates are stepped in 16-bit lanes, eight pixels
// a vector.
#include <emmintrin.h>

#include "kernels/kernels.h"
#include "kernels/tile_steps.h"

namespace {

constexpr std::int32_t BLOCK = 8;
constexpr std::int32_t ROTOZOOM_SIDE = 160;
constexpr std::int32_t ROTOZOOM_MASK = 128 * 128 - 1;

// One block, a row a vector: pixel k of row r sits at u + r lu + k (du +
// r ddu), so from one row to the next pixel k moves by lu + k ddu.
inline void tile_block(std::uint32_t* out, std::int32_t width, const std::uint8_t* map, const std::uint32_t* palette,
                       const TileSteps& s) {
    const __m128i k = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    auto lanes = [k](std::uint32_t start, std::uint32_t step) {
        return _mm_add_epi16(_mm_set1_epi16(static_cast<std::int16_t>(start)),
                             _mm_mullo_epi16(_mm_set1_epi16(static_cast<std::int16_t>(step)), k));
    };
    __m128i us = lanes(s.u, s.du);
    __m128i vs = lanes(s.v, s.dv);
    const __m128i down_u = lanes(s.lu, s.ddu);
    const __m128i down_v = lanes(s.lv, s.ddv);
    const __m128i row_bits = _mm_set1_epi16(static_cast<std::int16_t>(0xff00));
    for (std::int32_t r = 0; r < BLOCK; ++r, out += width) {
        const __m128i offsets = _mm_or_si128(_mm_and_si128(vs, row_bits), _mm_srli_epi16(us, 8));
        out[0] = palette[map[_mm_extract_epi16(offsets, 0)]];
        out[1] = palette[map[_mm_extract_epi16(offsets, 1)]];
        out[2] = palette[map[_mm_extract_epi16(offsets, 2)]];
        out[3] = palette[map[_mm_extract_epi16(offsets, 3)]];
        out[4] = palette[map[_mm_extract_epi16(offsets, 4)]];
        out[5] = palette[map[_mm_extract_epi16(offsets, 5)]];
        out[6] = palette[map[_mm_extract_epi16(offsets, 6)]];
        out[7] = palette[map[_mm_extract_epi16(offsets, 7)]];
        us = _mm_add_epi16(us, down_u);
        vs = _mm_add_epi16(vs, down_v);
    }
}

}  // namespace

void tile_band_sse2(std::uint32_t* out, std::int32_t width, std::int32_t blocks, const std::uint8_t* map,
                    const std::uint32_t* palette, const GridPoint* top, const GridPoint* bottom) {
    for (std::int32_t i = 0; i < blocks; ++i) {
        tile_block(out + i * BLOCK, width, map, palette, tile_steps(top + i, bottom + i));
    }
}

// The column offsets go to 16-bit lanes once; each row adds its own.
void rotozoom_clut_sse2(std::uint32_t* out, std::int32_t width, std::int32_t height, const std::uint8_t* source,
                        const std::uint32_t* palette, const std::int32_t* columns, const std::int32_t* rows) {
    if (width > ROTOZOOM_SIDE) {
        rotozoom_clut_c(out, width, height, source, palette, columns, rows);
        return;
    }
    std::int16_t column_lanes[ROTOZOOM_SIDE];
    for (std::int32_t x = 0; x < width; ++x) column_lanes[x] = static_cast<std::int16_t>(columns[x]);
    const __m128i mask = _mm_set1_epi16(static_cast<std::int16_t>(ROTOZOOM_MASK));
    for (std::int32_t y = 0; y < height; ++y, out += width) {
        const std::int32_t row = rows[y];
        const __m128i row_lanes = _mm_set1_epi16(static_cast<std::int16_t>(row));
        std::int32_t x = 0;
        for (; x + 8 <= width; x += 8) {
            const __m128i offsets = _mm_and_si128(
                _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(column_lanes + x)), row_lanes), mask);
            out[x] = palette[source[_mm_extract_epi16(offsets, 0)]];
            out[x + 1] = palette[source[_mm_extract_epi16(offsets, 1)]];
            out[x + 2] = palette[source[_mm_extract_epi16(offsets, 2)]];
            out[x + 3] = palette[source[_mm_extract_epi16(offsets, 3)]];
            out[x + 4] = palette[source[_mm_extract_epi16(offsets, 4)]];
            out[x + 5] = palette[source[_mm_extract_epi16(offsets, 5)]];
            out[x + 6] = palette[source[_mm_extract_epi16(offsets, 6)]];
            out[x + 7] = palette[source[_mm_extract_epi16(offsets, 7)]];
        }
        for (; x < width; ++x) out[x] = palette[source[(columns[x] + row) & ROTOZOOM_MASK]];
    }
}
