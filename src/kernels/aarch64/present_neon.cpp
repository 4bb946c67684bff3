// The present's row in NEON, four pixels a step.
#include <arm_neon.h>

#include "kernels/kernels.h"

namespace {

constexpr std::int32_t PICTURE_WIDTH = 160;

}  // namespace

// One table lookup puts blue, green and red (bytes 3, 2, 1 of a picture
// word) in bits 0-7, 8-15 and 16-23 and clears bits 24-31 (index 0xff is
// past the table: byte 0 carries no colour); that word times 4 is the screen
// word, red times 4 shifted by 16 plus green times 4 by 8 plus blue times 4,
// exact for any bytes, the carries of components past 63 included. Each
// result is stored twice, side by side, by an interleaving store.
void screen_row_neon(std::uint32_t* row, const std::uint32_t* source) {
    static_assert(PICTURE_WIDTH % 4 == 0);
    const uint8x16_t reversed = {3, 2, 1, 0xff, 7, 6, 5, 0xff, 11, 10, 9, 0xff, 15, 14, 13, 0xff};
    for (std::int32_t x = 0; x < PICTURE_WIDTH; x += 4) {
        const uint8x16_t picture = vld1q_u8(reinterpret_cast<const std::uint8_t*>(source + x));
        const uint32x4_t screen = vshlq_n_u32(vreinterpretq_u32_u8(vqtbl1q_u8(picture, reversed)), 2);
        vst2q_u32(row + 2 * x, (uint32x4x2_t{{screen, screen}}));
    }
}
