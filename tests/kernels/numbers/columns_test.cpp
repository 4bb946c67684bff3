// The zooms' column tables: both shapes on worked roundings, and the shape on
// the float's bits against the float loop over starts and steps.
#include "kernels/numbers/columns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kernels/numbers/float_bits.h"

namespace {

// The columns, and the bits of the coordinate after the last.
struct Columns {
    std::vector<std::int32_t> column;
    std::uint32_t after;
    bool operator==(const Columns&) const = default;
};

Columns columns_float(float sx, float dsx, std::int32_t width) {
    std::vector<std::int32_t> column(static_cast<std::size_t>(width));
    const float after = build_columns_float(column.data(), width, sx, dsx);
    return {column, float_bits(after)};
}

Columns columns_bits(float sx, float dsx, std::int32_t width) {
    std::vector<std::int32_t> column(static_cast<std::size_t>(width));
    const float after = build_columns_bits(column.data(), width, sx, dsx);
    return {column, float_bits(after)};
}

}  // namespace

// Worked columns where the float addition rounds: a tie goes to the even
// coordinate, so from 2^23 + 1 half a unit a step moves once and then never,
// one and a half units moves 1, 2, 2, 2..., and a step below half a unit
// never moves at all; a sum that leaves the binade, at 2^24 and across zero.
TEST(ColumnTables, ShapesGiveTheWorkedRoundings) {
    struct Case {
        const char* what;
        float sx, dsx;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {"ties to even stop", 8388609.0f, 0.5f, {1, 2, 2, 2, 2}},
        {"ties to even alternate", 8388609.0f, 1.5f, {1, 2, 4, 6, 8}},
        {"opposite signs, ties to even", -8388611.0f, 0.5f, {125, 126, 126, 126}},
        {"below half a unit", 8388609.0f, 0.49999997f, {1, 1, 1, 1}},
        {"just above half a unit", 8388609.0f, 0.50000006f, {1, 2, 3, 4}},
        {"into 2^24, where the unit is 2", 16777213.0f, 1.0f, {125, 126, 127, 0, 0}},
        {"across zero", -1.5f, 0.75f, {127, 0, 0, 0, 1, 2, 3, 3}},
        {"a step of zero", 100.25f, 0.0f, {100, 100, 100}},
        {"a power of two and a step of zero", -64.0f, -0.0f, {64, 64, 64}},
    };
    for (const Case& c : cases) {
        const std::int32_t width = static_cast<std::int32_t>(c.expected.size());
        EXPECT_EQ(columns_float(c.sx, c.dsx, width).column, c.expected) << c.what;
        EXPECT_EQ(columns_bits(c.sx, c.dsx, width).column, c.expected) << c.what;
        EXPECT_EQ(columns_bits(c.sx, c.dsx, width).after, columns_float(c.sx, c.dsx, width).after) << c.what;
    }
}

// The two shapes, columns and the coordinate after them, over starts and
// steps the show uses (about -1300 to 0 by
// about 0 to 16, crossing zero and every power of two on the way), starts
// and steps of any binade a few binades apart (both signs, with steps whose
// low bits are clear, so that ties are common), and the edges: zeros,
// subnormals, 2^23 and 2^24.
TEST(ColumnTables, ShapesAgreeOverStartsAndSteps) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    const std::int32_t width = 300;
    int differ = 0;
    for (int i = 0; i < 4000; ++i) {
        const float sx = -static_cast<float>(next() % 1400000u) * 0.001f;
        const float dsx = static_cast<float>(next() % 16000u) * 0.001f;
        differ += columns_float(sx, dsx, width) != columns_bits(sx, dsx, width);
    }
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t exponent = 100 + next() % 52;
        const std::uint32_t start = (next() & 0x807fffffu) | (exponent << 23);
        const std::uint32_t apart = next() % 30;
        const std::uint32_t clear = next() % 24;
        const std::uint32_t step_exponent = exponent > apart + 1 ? exponent - apart : 1;
        const std::uint32_t step = ((next() & 0x807fffffu) >> clear << clear) | (step_exponent << 23);
        differ += columns_float(float_from_bits(start), float_from_bits(step), width) !=
                  columns_bits(float_from_bits(start), float_from_bits(step), width);
    }
    const float edges[] = {0.0f, -0.0f, float_from_bits(1), float_from_bits(0x807fffffu), float_from_bits(0x00800000u),
                           1.0f, -1.0f, 8388608.0f, -8388608.0f, 16777216.0f, 0.5f, 3.0f, -127.99999f};
    for (float sx : edges) {
        for (float dsx : edges) differ += columns_float(sx, dsx, width) != columns_bits(sx, dsx, width);
    }
    EXPECT_EQ(differ, 0);
}
