// Scaled palettes: both shapes against each other and on worked bytes.
#include "kernels/numbers/palette_scale.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Both shapes of the scaled palette, on a palette that holds every byte value
// in every byte position and on one with a few 6-bit values, at weights that
// round and truncate
// differently (200 x 0.52 is a tie the multiply rounds up to 104, and 255 x
// the float below 1 rounds to below 255); a weight above 1 lets a scaled
// byte spill into the next, as the formula does.
TEST(PaletteScale, ShapesAgreeWithWorkedBytes) {
    std::uint32_t every_byte[256], few_values[256];
    for (std::uint32_t i = 0; i < 256; ++i) {
        every_byte[i] = i | ((255 - i) << 8) | (((i * 7) & 255) << 16) | (i << 24);
        few_values[i] = ((i % 3 * 31) << 8) | ((63 - i % 5) << 16) | ((i % 2 * 17) << 24);
    }
    for (const std::uint32_t* palette : {every_byte, few_values}) {
        for (float weight : {0.0f, 0.3f, 1.0f / 3.0f, 0.5f, 0.52f, 0.999f, 0.99999994f, 1.0f, 1.7f}) {
            SCOPED_TRACE(testing::Message() << (palette == every_byte ? "every byte" : "few values") << ", " << weight);
            std::uint32_t by_bytes[256], by_values[256];
            scale_palette_by_bytes(palette, weight, by_bytes);
            scale_palette_by_values(palette, weight, by_values);
            for (int i = 0; i < 256; ++i) ASSERT_EQ(by_bytes[i], by_values[i]) << i;
        }
    }
    const std::uint32_t* palette = every_byte;
    // Worked: at 0.5 the bytes 63, 255 - 63, 185 and 63 of entry 63 halve,
    // truncated: 31, 96, 92, 31.
    std::uint32_t scaled[256];
    scale_palette(palette, 0.5f, scaled);
    EXPECT_EQ(scaled[63], 31u | (96u << 8) | (92u << 16) | (31u << 24));
}

}  // namespace
