// The zooms' column tables, in the float loop and on the float's bits.
#include "kernels/numbers/columns.h"

#include "kernels/numbers/float_bits.h"
#include "kernels/numbers/soft_float.h"

namespace {

constexpr std::int32_t SOURCE_MASK = 127;

}  // namespace

float build_columns(std::int32_t* column, std::int32_t width, float sx, float dsx) {
    if constexpr (SOFT_FLOAT) {
        return build_columns_bits(column, width, sx, dsx);
    } else {
        return build_columns_float(column, width, sx, dsx);
    }
}

float build_columns_float(std::int32_t* column, std::int32_t width, float sx, float dsx) {
    for (std::int32_t x = 0; x < width; ++x) {
        column[x] = static_cast<std::int32_t>(sx) & SOURCE_MASK;
        sx = sx + dsx;
    }
    return sx;
}

// While sx stays within one binade of one sign, it is k units of that
// binade (2^23 <= k < 2^24) and each addition of dsx moves k by a whole
// number of units: dsx in units, rounded to nearest, ties to even, is the
// same step every time, except that a tie depends on the parity of the sum,
// so it is settled per column. When k would leave the binade (or the start
// is zero, subnormal, 2^24 and above, or dsx is not smaller than sx's
// binade) one addition is done in float and the binade worked out again:
// only a few times a row.
float build_columns_bits(std::int32_t* column, std::int32_t width, float sx, float dsx) {
    const std::uint32_t step_bits = float_bits(dsx);
    // dsx is step_significand x 2^(step_exponent - 150); subnormals (and the
    // zeros) have exponent 1 without the leading bit.
    const std::uint32_t step_biased = (step_bits >> 23) & 0xffu;
    const std::int32_t step_exponent = step_biased == 0 ? 1 : static_cast<std::int32_t>(step_biased);
    const std::uint32_t step_significand = (step_bits & 0x7fffffu) | (step_biased == 0 ? 0u : 0x800000u);
    constexpr std::uint32_t LOWEST = 0x800000u;  // 2^23, the first k of a binade

    std::int32_t x = 0;
    while (x < width) {
        const std::uint32_t bits = float_bits(sx);
        const std::int32_t exponent = static_cast<std::int32_t>((bits >> 23) & 0xffu);
        if (exponent >= 1 && exponent <= 150 && exponent > step_exponent) {
            // dsx in units of the binade: whole part, and whether the
            // fraction rounds up or is exactly a half. From 26 bits down
            // dsx is below a quarter of a unit and never moves sx.
            const std::int32_t down = exponent - step_exponent;
            std::uint32_t whole = 0, rounds_up = 0;
            bool tie = false;
            if (down <= 25) {
                const std::uint32_t fraction = step_significand & ((1u << down) - 1);
                const std::uint32_t half = 1u << (down - 1);
                whole = step_significand >> down;
                rounds_up = fraction > half ? 1u : 0u;
                tie = fraction == half;
            }
            // Same signs grow k, opposite signs shrink it; a tie goes to the
            // even k either way.
            const bool negative = (bits >> 31) != 0;
            const bool grows = negative == ((step_bits >> 31) != 0);
            const std::int32_t step = static_cast<std::int32_t>(whole + rounds_up);
            const std::int32_t move = grows ? step : -step;
            const std::int32_t tie_move = tie ? (grows ? 1 : -1) : 0;
            // The whole part of k units is k >> (150 - exponent); below 1
            // (exponent under 127) the shift is capped, k having 24 bits.
            const std::int32_t cut = exponent < 126 ? 31 : 150 - exponent;
            std::int32_t k = static_cast<std::int32_t>((bits & 0x7fffffu) | LOWEST);
            for (;;) {
                const std::int32_t whole_part = k >> cut;
                column[x++] = (negative ? -whole_part : whole_part) & SOURCE_MASK;
                std::int32_t next = k + move;
                if (next & 1) next += tie_move;
                // Strictly inside the binade, the exact sum was in it too and
                // this is the float addition's rounding.
                if (static_cast<std::uint32_t>(next - static_cast<std::int32_t>(LOWEST) - 1) >= LOWEST - 1 ||
                    x == width) {
                    sx = float_from_bits((bits & 0xff800000u) | (static_cast<std::uint32_t>(k) & 0x7fffffu));
                    break;
                }
                k = next;
            }
        } else {
            column[x++] = static_cast<std::int32_t>(sx) & SOURCE_MASK;
        }
        sx = sx + dsx;
    }
    return sx;
}
