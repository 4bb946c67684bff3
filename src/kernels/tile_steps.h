// The steps of one tile block from its four corners, as every shape of the
// tile band works them out (kernels.h says how).
#pragma once

#include <cstdint>

#include "kernels/kernels.h"

struct TileSteps {
    std::uint32_t u, v;      // the top-left pixel
    std::uint32_t du, dv;    // step along the top edge
    std::uint32_t ddu, ddv;  // change of that step per row
    std::uint32_t lu, lv;    // step of the row start down the left edge
};

// The grid's coordinates wrap like the 32-bit registers they were made for:
// differences are taken modulo 2^32, then shifted arithmetically.
inline std::int32_t tile_eighth(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)) >> 3;
}

inline TileSteps tile_steps(const GridPoint* top, const GridPoint* bottom) {
    const std::int32_t du = tile_eighth(top[1].u, top[0].u);
    const std::int32_t dv = tile_eighth(top[1].v, top[0].v);
    return {static_cast<std::uint32_t>(top[0].u),
            static_cast<std::uint32_t>(top[0].v),
            static_cast<std::uint32_t>(du),
            static_cast<std::uint32_t>(dv),
            static_cast<std::uint32_t>(tile_eighth(tile_eighth(bottom[1].u, bottom[0].u), du)),
            static_cast<std::uint32_t>(tile_eighth(tile_eighth(bottom[1].v, bottom[0].v), dv)),
            static_cast<std::uint32_t>(tile_eighth(bottom[0].u, top[0].u)),
            static_cast<std::uint32_t>(tile_eighth(bottom[0].v, top[0].v))};
}

// The steps moved down to the block's next row.
inline void next_tile_row(TileSteps* s) {
    s->u += s->lu;
    s->v += s->lv;
    s->du += s->ddu;
    s->dv += s->ddv;
}

// A band of `blocks` 8x8 blocks, each row drawn by the shape's own Row
// (out, map, palette, u, v, du, dv: eight pixels).
template <auto Row>
inline void tile_band_by_rows(std::uint32_t* out, std::int32_t width, std::int32_t blocks, const std::uint8_t* map,
                              const std::uint32_t* palette, const GridPoint* top, const GridPoint* bottom) {
    for (std::int32_t i = 0; i < blocks; ++i, out += 8) {
        TileSteps s = tile_steps(top + i, bottom + i);
        std::uint32_t* row = out;
        for (std::int32_t r = 0; r < 8; ++r, row += width) {
            Row(row, map, palette, s.u, s.v, s.du, s.dv);
            next_tile_row(&s);
        }
    }
}

// The band with its sum, each row drawn and added by the shape's own RowAdd
// (out, sum, map, palette, u, v, du, dv: eight pixels).
template <auto RowAdd>
inline void tile_band_add_by_rows(std::uint32_t* out, std::uint32_t* sum, std::int32_t width, std::int32_t blocks,
                                  const std::uint8_t* map, const std::uint32_t* palette, const GridPoint* top,
                                  const GridPoint* bottom) {
    for (std::int32_t i = 0; i < blocks; ++i, out += 8, sum += 8) {
        TileSteps s = tile_steps(top + i, bottom + i);
        std::uint32_t* row = out;
        std::uint32_t* sum_row = sum;
        for (std::int32_t r = 0; r < 8; ++r, row += width, sum_row += width) {
            RowAdd(row, sum_row, map, palette, s.u, s.v, s.du, s.dv);
            next_tile_row(&s);
        }
    }
}

