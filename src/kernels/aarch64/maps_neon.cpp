// The map and zoom rows in NEON. Only the low bits of the coordinates pick a
// source pixel (bits 8-15 of a tile or texture coordinate, bits 0-13 of a
// rotozoom offset), and those bits of a sum depend on nothing but the low 16
// bits of what is added: the coordinates are stepped in 16-bit lanes, eight
// pixels a vector, and each lane is then an address of a scalar load.
#include <arm_neon.h>

#include "kernels/kernels.h"
#include "kernels/tile_steps.h"

namespace {

constexpr std::int32_t BLOCK = 8;
constexpr std::int32_t ROTOZOOM_SIDE = 160;
constexpr std::int32_t ROTOZOOM_MASK = 128 * 128 - 1;

// start + k step in lane k, mod 2^16.
inline uint16x8_t lanes(std::uint32_t start, std::uint32_t step) {
    const uint16x8_t k = {0, 1, 2, 3, 4, 5, 6, 7};
    return vmlaq_u16(vdupq_n_u16(static_cast<std::uint16_t>(start)), vdupq_n_u16(static_cast<std::uint16_t>(step)), k);
}

// The map offsets (v & 0xff00) | ((u >> 8) & 0xff) of eight points.
inline uint16x8_t map_offsets(uint16x8_t us, uint16x8_t vs) {
    return vorrq_u16(vandq_u16(vs, vdupq_n_u16(0xff00)), vshrq_n_u16(us, 8));
}

// out[k] = palette[source[lane k of offsets]] for the eight lanes.
inline void eight_colours(std::uint32_t* out, const std::uint8_t* source, const std::uint32_t* palette,
                          uint16x8_t offsets) {
    out[0] = palette[source[vgetq_lane_u16(offsets, 0)]];
    out[1] = palette[source[vgetq_lane_u16(offsets, 1)]];
    out[2] = palette[source[vgetq_lane_u16(offsets, 2)]];
    out[3] = palette[source[vgetq_lane_u16(offsets, 3)]];
    out[4] = palette[source[vgetq_lane_u16(offsets, 4)]];
    out[5] = palette[source[vgetq_lane_u16(offsets, 5)]];
    out[6] = palette[source[vgetq_lane_u16(offsets, 6)]];
    out[7] = palette[source[vgetq_lane_u16(offsets, 7)]];
}

// One block, a row a vector: pixel k of row r sits at u + r lu + k (du +
// r ddu), so from one row to the next pixel k moves by lu + k ddu.
inline void tile_block(std::uint32_t* out, std::int32_t width, const std::uint8_t* map, const std::uint32_t* palette,
                       const TileSteps& s) {
    uint16x8_t us = lanes(s.u, s.du);
    uint16x8_t vs = lanes(s.v, s.dv);
    const uint16x8_t down_u = lanes(s.lu, s.ddu);
    const uint16x8_t down_v = lanes(s.lv, s.ddv);
    for (std::int32_t r = 0; r < BLOCK; ++r, out += width) {
        eight_colours(out, map, palette, map_offsets(us, vs));
        us = vaddq_u16(us, down_u);
        vs = vaddq_u16(vs, down_v);
    }
}

}  // namespace

void tile_band_neon(std::uint32_t* out, std::int32_t width, std::int32_t blocks, const std::uint8_t* map,
                    const std::uint32_t* palette, const GridPoint* top, const GridPoint* bottom) {
    for (std::int32_t i = 0; i < blocks; ++i) {
        tile_block(out + i * BLOCK, width, map, palette, tile_steps(top + i, bottom + i));
    }
}

// The column offsets go to 16-bit lanes once; each row adds its own.
void rotozoom_clut_neon(std::uint32_t* out, std::int32_t width, std::int32_t height, const std::uint8_t* source,
                        const std::uint32_t* palette, const std::int32_t* columns, const std::int32_t* rows) {
    if (width > ROTOZOOM_SIDE) {
        rotozoom_clut_c(out, width, height, source, palette, columns, rows);
        return;
    }
    std::uint16_t column_lanes[ROTOZOOM_SIDE];
    for (std::int32_t x = 0; x < width; ++x) column_lanes[x] = static_cast<std::uint16_t>(columns[x]);
    const uint16x8_t mask = vdupq_n_u16(ROTOZOOM_MASK);
    for (std::int32_t y = 0; y < height; ++y, out += width) {
        const std::int32_t row = rows[y];
        const uint16x8_t row_lanes = vdupq_n_u16(static_cast<std::uint16_t>(row));
        std::int32_t x = 0;
        for (; x + 8 <= width; x += 8) {
            eight_colours(out + x, source, palette, vandq_u16(vaddq_u16(vld1q_u16(column_lanes + x), row_lanes), mask));
        }
        for (; x < width; ++x) out[x] = palette[source[(columns[x] + row) & ROTOZOOM_MASK]];
    }
}

void texture_span_neon(std::uint8_t* out, const std::uint8_t* texture, std::int32_t len, std::uint32_t u,
                       std::uint32_t v, std::uint32_t du, std::uint32_t dv) {
    std::int32_t j = 0;
    if (len >= 8) {
        uint16x8_t us = lanes(u, du);
        uint16x8_t vs = lanes(v, dv);
        const uint16x8_t eight_du = vdupq_n_u16(static_cast<std::uint16_t>(8u * du));
        const uint16x8_t eight_dv = vdupq_n_u16(static_cast<std::uint16_t>(8u * dv));
        for (; j + 8 <= len; j += 8) {
            const uint16x8_t offsets = map_offsets(us, vs);
            out[j] = texture[vgetq_lane_u16(offsets, 0)];
            out[j + 1] = texture[vgetq_lane_u16(offsets, 1)];
            out[j + 2] = texture[vgetq_lane_u16(offsets, 2)];
            out[j + 3] = texture[vgetq_lane_u16(offsets, 3)];
            out[j + 4] = texture[vgetq_lane_u16(offsets, 4)];
            out[j + 5] = texture[vgetq_lane_u16(offsets, 5)];
            out[j + 6] = texture[vgetq_lane_u16(offsets, 6)];
            out[j + 7] = texture[vgetq_lane_u16(offsets, 7)];
            us = vaddq_u16(us, eight_du);
            vs = vaddq_u16(vs, eight_dv);
        }
        u += static_cast<std::uint32_t>(j) * du;
        v += static_cast<std::uint32_t>(j) * dv;
    }
    for (; j < len; ++j) {
        out[j] = texture[(v & 0xff00u) | ((u >> 8) & 0xffu)];
        u += du;
        v += dv;
    }
}
