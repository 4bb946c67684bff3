// Bitmap records: new pictures start cleared whatever the memory held.
#include <malloc.h>

#include <cstdint>

#include "support/test_support.h"

namespace {

TEST(Bitmap, NewPicturesAreAllZeroWhateverMemoryHeld) {
    // With perturbing on, glibc fills every new block with 0x5A (and a
    // sanitizer's allocator fills its own pattern), so only a cleared
    // allocation reads as zero.
    mallopt(M_PERTURB, 0xA5);
    for (std::int32_t depth : {DEPTH_CLUT, DEPTH_TRUECOLOR}) {
        Bitmap* b = create_bitmap(160, 128, depth);
        const std::size_t bytes = 160 * 128 * (depth == DEPTH_TRUECOLOR ? 4 : 1);
        const auto* pixels = static_cast<const std::uint8_t*>(b->pixels);
        std::size_t nonzero = 0;
        for (std::size_t i = 0; i < bytes; ++i) nonzero += pixels[i] != 0;
        EXPECT_EQ(nonzero, 0u) << "depth " << depth;
        if (depth == DEPTH_CLUT) {
            std::size_t nonzero_entries = 0;
            for (int i = 0; i < 256; ++i) nonzero_entries += (b->palette[i] != 0) + (b->base_palette[i] != 0);
            EXPECT_EQ(nonzero_entries, 0u);
        }
        release_bitmap(b);
    }
    mallopt(M_PERTURB, 0);
}

}  // namespace
