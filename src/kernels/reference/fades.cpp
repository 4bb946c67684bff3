// The mask fade's rows in plain C++, through the fade table.
#include "kernels/kernels.h"
#include "kernels/numbers/truncate.h"

namespace {

constexpr std::uint32_t X_BYTE = 0xffu;
// The top bit of every byte, for byte-wise sums and differences in one word:
// the top bits are taken apart so no byte carries into the next.
constexpr std::uint32_t TOP_BITS = 0x80808080u;

// One pixel, its X byte zero: per R, G and B byte a + trunc(w (b - a) / 256)
// from the weight's row of the fade table, all mod 256, so any byte pair
// stays inside that row (channels of 0..63 give columns 65..191). The three
// columns 128 + b - a come from one byte-wise subtraction, and the three
// table bytes are added to a byte-wise.
inline std::uint32_t fade_pixel(const std::int8_t* row, std::uint32_t a, std::uint32_t b) {
    const auto* steps = reinterpret_cast<const std::uint8_t*>(row);
    std::uint32_t column = ((b | TOP_BITS) - (a & ~TOP_BITS)) ^ ((a ^ b) & TOP_BITS);
    std::uint32_t step = static_cast<std::uint32_t>(steps[(column >> 8) & 0xffu]) << 8 |
                         static_cast<std::uint32_t>(steps[(column >> 16) & 0xffu]) << 16 |
                         static_cast<std::uint32_t>(steps[column >> 24]) << 24;
    std::uint32_t sum = ((a & ~TOP_BITS) + (step & ~TOP_BITS)) ^ ((a ^ step) & TOP_BITS);
    return sum & ~X_BYTE;
}

}  // namespace

// Each output pixel is read (for its X byte) and under is read before the
// pixel is written, so out may be under. Out of line, so that the ARM9 keeps
// every pointer and the weight in registers.
__attribute__((noinline)) void fade_row_c(std::uint32_t* out, const std::uint32_t* under, const std::uint32_t* over,
                                          std::uint32_t weight, std::uint32_t step, std::int32_t width,
                                          const std::int8_t* table) {
    for (std::int32_t x = 0; x < width; ++x) {
        const std::int8_t* row = table + (weight & 0xff00u);
        std::uint32_t a = over[x], b = under[x];
        out[x] = (out[x] & X_BYTE) | fade_pixel(row, a, b);
        weight += step;
    }
}

__attribute__((noinline)) void fade_row_clut_c(std::uint32_t* out, const std::uint32_t* under,
                                               const std::uint8_t* __restrict over,
                                               const std::uint32_t* __restrict palette, std::uint32_t weight,
                                               std::uint32_t step, std::int32_t width, const std::int8_t* table) {
    for (const std::uint32_t* end = under + width; under != end; ++under, ++over, ++out) {
        const std::int8_t* row = table + (weight & 0xff00u);
        std::uint32_t a = palette[*over], b = *under;
        *out = (*out & X_BYTE) | fade_pixel(row, a, b);
        weight += step;
    }
}

void fill_fade_table(std::int8_t* table) {
    for (int w = 0; w < 256; ++w) {
        const float scale = static_cast<float>(w) * 0.00390625f;
        for (int j = 0; j < 256; ++j) {
            table[w * 256 + j] = static_cast<std::int8_t>(trunc_to_int(scale * static_cast<float>(j - 128)));
        }
    }
}
