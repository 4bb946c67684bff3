// The clamped adds in ARM assembly: each pixel is pixel_add_clamped's five
// steps with the two masks in registers, four pixels per LDM and STM.
#include "kernels/kernels.h"
#include "kernels/pixel.h"

void add_clamped_row_arm(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t count) {
    // LDM fetches four words of a and two pairs of b, STM stores the four
    // sums. All four of a step are read before any is written, so d may be a
    // or b.
    const std::int32_t whole = count & ~3;
    if (whole > 0) {
        const std::uint32_t* const end = a + whole;
        asm volatile(
            "1:\n\t"
            "ldmia %[b]!, {r8, r9}\n\t"
            "ldmia %[a]!, {r4, r5, r6, r7}\n\t"
            "add r4, r4, r8\n\t"
            "add r5, r5, r9\n\t"
            "and r8, r4, %[overflow]\n\t"
            "and r9, r5, %[overflow]\n\t"
            "sub r8, r8, r8, lsr #6\n\t"
            "sub r9, r9, r9, lsr #6\n\t"
            "orr r4, r4, r8\n\t"
            "orr r5, r5, r9\n\t"
            "and r4, r4, %[components]\n\t"
            "and r5, r5, %[components]\n\t"
            "ldmia %[b]!, {r8, r9}\n\t"
            "add r6, r6, r8\n\t"
            "add r7, r7, r9\n\t"
            "and r8, r6, %[overflow]\n\t"
            "and r9, r7, %[overflow]\n\t"
            "sub r8, r8, r8, lsr #6\n\t"
            "sub r9, r9, r9, lsr #6\n\t"
            "orr r6, r6, r8\n\t"
            "orr r7, r7, r9\n\t"
            "and r6, r6, %[components]\n\t"
            "and r7, r7, %[components]\n\t"
            "stmia %[d]!, {r4, r5, r6, r7}\n\t"
            "cmp %[a], %[end]\n\t"
            "bne 1b"
            : [a] "+r"(a), [b] "+r"(b), [d] "+r"(d)
            : [overflow] "r"(OVERFLOW_MASK), [components] "r"(COMPONENT_MASK), [end] "r"(end)
            : "r4", "r5", "r6", "r7", "r8", "r9", "cc", "memory");
    }
    for (std::int32_t i = whole; i < count; ++i) *d++ = pixel_add_clamped(*a++, *b++);
}

void mix_row_arm(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d, std::int32_t width,
                 const std::uint32_t* table1, const std::uint32_t* table2) {
    // LDM reads four destination words, each gets its two table words and
    // pixel_add_clamped's steps, and one STM writes the four back. Word
    // additions wrap, so adding the two table words to the destination one
    // after the other gives their sum's result.
    const std::int32_t whole = width & ~3;
    if (whole > 0) {
        const std::uint32_t* const end = d + whole;
#define SIXBIT_MIX_PIXEL(r)                              \
    "ldrb r8, [%[s1]], #1\n\t"                           \
    "ldr r8, [%[table1], r8, lsl #2]\n\t"                \
    "add " r ", " r ", r8\n\t"                           \
    "ldrb r8, [%[s2]], #1\n\t"                           \
    "ldr r8, [%[table2], r8, lsl #2]\n\t"                \
    "add " r ", " r ", r8\n\t"                           \
    "and r8, " r ", %[overflow]\n\t"                     \
    "sub r8, r8, r8, lsr #6\n\t"                         \
    "orr " r ", " r ", r8\n\t"                           \
    "and " r ", " r ", %[components]\n\t"
        asm volatile(
            "1:\n\t"
            "ldmia %[d], {r4, r5, r6, r7}\n\t"
            SIXBIT_MIX_PIXEL("r4") SIXBIT_MIX_PIXEL("r5") SIXBIT_MIX_PIXEL("r6") SIXBIT_MIX_PIXEL("r7")
            "stmia %[d]!, {r4, r5, r6, r7}\n\t"
            "cmp %[d], %[end]\n\t"
            "bne 1b"
            : [s1] "+r"(s1), [s2] "+r"(s2), [d] "+r"(d)
            : [table1] "r"(table1), [table2] "r"(table2), [overflow] "r"(OVERFLOW_MASK),
              [components] "r"(COMPONENT_MASK), [end] "r"(end)
            : "r4", "r5", "r6", "r7", "r8", "cc", "memory");
#undef SIXBIT_MIX_PIXEL
    }
    for (std::int32_t x = whole; x < width; ++x) {
        *d = pixel_add_clamped(*d, table1[*s1++] + table2[*s2++]);
        ++d;
    }
}

void draw_glow_arm(std::uint32_t* top_left, std::int32_t stride, const std::uint32_t* additions) {
    // A row of three pixels per LDM and STM, and its three additions per
    // LDM; the rows are stride words apart.
#define SIXBIT_GLOW_ROW                                  \
    "ldmia %[p], {r4, r5, r6}\n\t"                       \
    "ldmia %[add]!, {r7, r8, r9}\n\t"                    \
    "add r4, r4, r7\n\t"                                 \
    "add r5, r5, r8\n\t"                                 \
    "add r6, r6, r9\n\t"                                 \
    "and r7, r4, %[overflow]\n\t"                        \
    "and r8, r5, %[overflow]\n\t"                        \
    "and r9, r6, %[overflow]\n\t"                        \
    "sub r7, r7, r7, lsr #6\n\t"                         \
    "sub r8, r8, r8, lsr #6\n\t"                         \
    "sub r9, r9, r9, lsr #6\n\t"                         \
    "orr r4, r4, r7\n\t"                                 \
    "orr r5, r5, r8\n\t"                                 \
    "orr r6, r6, r9\n\t"                                 \
    "and r4, r4, %[components]\n\t"                      \
    "and r5, r5, %[components]\n\t"                      \
    "and r6, r6, %[components]\n\t"                      \
    "stmia %[p], {r4, r5, r6}\n\t"                       \
    "add %[p], %[p], %[stride], lsl #2\n\t"
    asm volatile(SIXBIT_GLOW_ROW SIXBIT_GLOW_ROW SIXBIT_GLOW_ROW
                 : [p] "+r"(top_left), [add] "+r"(additions)
                 : [stride] "r"(stride), [overflow] "r"(OVERFLOW_MASK), [components] "r"(COMPONENT_MASK)
                 : "r4", "r5", "r6", "r7", "r8", "r9", "memory");
#undef SIXBIT_GLOW_ROW
}
