// The present's row in NEON, four pixels a step.
#include <arm_neon.h>

#include "kernels/kernels.h"

namespace {

constexpr std::int32_t PICTURE_WIDTH = 160;

}  // namespace

// With its bytes reversed, a picture word holds blue in bits 0-7, green in
// 8-15, red in 16-23 and byte 0, which carries no colour, in 24-31. Shifted
// left by 8 (byte 0 gone) and back right by 6, it is the screen word: red
// times 4 shifted by 16, plus green times 4 by 8, plus blue times 4, exact
// for any bytes, the carries of components past 63 included. Each result is
// stored twice, side by side, by an interleaving store.
void screen_row_neon(std::uint32_t* row, const std::uint32_t* source) {
    static_assert(PICTURE_WIDTH % 4 == 0);
    for (std::int32_t x = 0; x < PICTURE_WIDTH; x += 4) {
        const uint8x16_t picture = vld1q_u8(reinterpret_cast<const std::uint8_t*>(source + x));
        const uint32x4_t reversed = vreinterpretq_u32_u8(vrev32q_u8(picture));
        const uint32x4_t screen = vshrq_n_u32(vshlq_n_u32(reversed, 8), 6);
        vst2q_u32(row + 2 * x, (uint32x4x2_t{{screen, screen}}));
    }
}
