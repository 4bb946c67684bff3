// The present's row in ARM assembly.
#include "kernels/kernels.h"

namespace {

constexpr std::int32_t PICTURE_WIDTH = 160;

}  // namespace

void screen_row_arm(std::uint32_t* row, const std::uint32_t* source) {
    // Four pixels a loop: one LDM fetches them into the odd registers of
    // two pairs, each pixel's word is built in the even register of its pair
    // and copied into the odd one, and one STM stores a pair of pixels (four
    // words). Red and green are masked shifts with the masks in registers;
    // blue needs no mask, as the shift leaves only its byte.
    static_assert(PICTURE_WIDTH % 4 == 0);
    const std::uint32_t* const end = source + PICTURE_WIDTH;
    const std::uint32_t red_mask = 0xffu << 18;
    const std::uint32_t green_mask = 0xffu << 10;
    asm volatile(
        "1:\n\t"
        "ldmia %[source]!, {r5, r7, r9, r10}\n\t"
        "and r4, %[red], r5, lsl #10\n\t"
        "and r8, %[green], r5, lsr #6\n\t"
        "orr r4, r4, r8\n\t"
        "mov r5, r5, lsr #24\n\t"
        "orr r4, r4, r5, lsl #2\n\t"
        "mov r5, r4\n\t"
        "and r6, %[red], r7, lsl #10\n\t"
        "and r8, %[green], r7, lsr #6\n\t"
        "orr r6, r6, r8\n\t"
        "mov r7, r7, lsr #24\n\t"
        "orr r6, r6, r7, lsl #2\n\t"
        "mov r7, r6\n\t"
        "stmia %[row]!, {r4, r5, r6, r7}\n\t"
        "and r4, %[red], r9, lsl #10\n\t"
        "and r8, %[green], r9, lsr #6\n\t"
        "orr r4, r4, r8\n\t"
        "mov r9, r9, lsr #24\n\t"
        "orr r4, r4, r9, lsl #2\n\t"
        "mov r5, r4\n\t"
        "and r6, %[red], r10, lsl #10\n\t"
        "and r8, %[green], r10, lsr #6\n\t"
        "orr r6, r6, r8\n\t"
        "mov r10, r10, lsr #24\n\t"
        "orr r6, r6, r10, lsl #2\n\t"
        "mov r7, r6\n\t"
        "stmia %[row]!, {r4, r5, r6, r7}\n\t"
        "cmp %[source], %[end]\n\t"
        "bne 1b"
        : [row] "+r"(row), [source] "+r"(source)
        : [red] "r"(red_mask), [green] "r"(green_mask), [end] "r"(end)
        : "r4", "r5", "r6", "r7", "r8", "r9", "r10", "cc", "memory");
}
