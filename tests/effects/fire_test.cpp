// The fire process shared by the 3D plane and the rain: the shift-register
// generator (the rising blur is a kernel, tested in tests/kernels).
#include "effects/fire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_support.h"

namespace {

TEST(LfsrTest, GeneratorFrom47) {
    lfsr_reset();
    for (int expected : {94, 188, 376, 752, 1504, 3009}) EXPECT_EQ(lfsr_rand(), expected);
}

TEST(LfsrTest, FeedbackTapsAndPeriod) {
    // Feedback is bit 15 ^ bit 13 ^ bit 12 ^ bit 10, shifted in at bit 0.
    struct Case {
        std::uint32_t state, next;
    } cases[] = {{47, 94},         {0x8000, 0x0001}, {0x2000, 0x4001}, {0x1000, 0x2001},
                 {0x0400, 0x0801}, {0xa000, 0x4000}, {0xffff, 0xfffe}, {0x0000, 0x0000}};
    for (const Case& c : cases) EXPECT_EQ(lfsr_step(c.state), c.next) << c.state;

    std::uint32_t s = 1;
    int steps = 0;
    do {
        s = lfsr_step(s);
        ++steps;
    } while (s != 1 && steps <= 70000);
    EXPECT_EQ(steps, 65535);
}

}  // namespace
