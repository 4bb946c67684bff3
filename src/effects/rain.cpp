// Rain: sparkles and 4x4 drops on an 8-bit picture, the rising blur, and the
// picture's colours added onto a truecolor picture.
// Module-wide: rain's own sparkle position and value states.
#include "effects/rain.h"

#include <cstddef>

#include "core/fatal.h"
#include "effects/fire.h"
#include "kernels/kernels.h"
#include "kernels/pixel.h"
#include "pictures/bitmap.h"

namespace {

constexpr std::uint32_t SPARKLE_POSITION_START = 6;
constexpr std::uint32_t SPARKLE_VALUE_START = 47;
constexpr int SPARKLES_PER_FRAME = 100;
constexpr int BRUSH_SIZE = 4;
// The bottom rows that sparkles and brushes never reach.
constexpr int UNTOUCHED_ROWS = 4;

std::uint32_t sparkle_position = SPARKLE_POSITION_START;
std::uint32_t sparkle_value = SPARKLE_VALUE_START;

}  // namespace

EffectState rain_init(void*, Bitmap* src1, Bitmap*, std::int32_t) {
    if (src1 == nullptr || src1->depth != DEPTH_CLUT) fatal_error("rain source1 must be 8bit!!");
    // Halves every channel, dropping the lowest bit; a second run halves again.
    for (int i = 0; i < 256; ++i) src1->palette[i] = (src1->palette[i] >> 1) & COMPONENT_MASK;
    int width = src1->width;
    for (Drop& drop : drops) {
        drop.countdown = lfsr_rand() & 191;
        drop.x = lfsr_rand() & 255;
        drop.y = width * (lfsr_rand() & 127);
        drop.dx = (lfsr_rand() & 15) - 8;
        drop.dy = width * ((lfsr_rand() & 15) - 8);
    }
    return -1;
}

void rain_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    if (src1 == nullptr || dst == nullptr || src1->width != dst->width || src1->height != dst->height) {
        fatal_error("rain all pics must have same size!!");
    }
    if (dst->depth != DEPTH_TRUECOLOR) fatal_error("rain dest pic1 must be 18bit!!");
    if (src1->depth != DEPTH_CLUT) fatal_error("rain source1 must be 8bit!!");

    int width = src1->width;
    int height = src1->height;
    std::uint8_t* p = pixels8(src1);
    // Sparkles and brushes write only below this index, so the last rows
    // receive nothing but the blur.
    std::int64_t write_limit = static_cast<std::int64_t>(height - UNTOUCHED_ROWS) * width;

    std::uint32_t position = sparkle_position, value = sparkle_value;
    for (int i = 0; i < SPARKLES_PER_FRAME; ++i) {
        position = lfsr_step(position);
        value = lfsr_step(value);
        if (position < write_limit) p[position] = static_cast<std::uint8_t>(value & 255);
    }
    sparkle_position = position;
    sparkle_value = value;

    for (Drop& drop : drops) {
        std::int64_t q = drop_advance(drop, width);
        for (int r = 0; r < BRUSH_SIZE; ++r) {
            for (int c = 0; c < BRUSH_SIZE; ++c) {
                std::int64_t index = q + static_cast<std::int64_t>(r) * width + c;
                if (index < write_limit) p[index] = 255;
            }
        }
    }

    rise_blur(p, p, width, height);
    src1->palette[0] = src1->palette[1];

    const std::uint32_t* palette = src1->palette;
    std::uint32_t* out = pixels32(dst);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        add_colour_row(p + row, out + row, width, palette);
    }
}

void rain_done(EffectState) {}

void rain_reset() {
    sparkle_position = SPARKLE_POSITION_START;
    sparkle_value = SPARKLE_VALUE_START;
}
