// The blurs in ARM assembly.
#include <cstddef>
#include <cstring>

#include "kernels/kernels.h"
#include "kernels/pixel.h"

void blur_row_arm(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t width) {
    // Four columns a loop: LDM reads four of a and two pairs of b, the four
    // pair sums replace a's words, each output is its pair plus the one on
    // its left, and one STM writes them; r10 carries the last pair sum to the
    // next loop. Each step's words of a and b are read before d is written.
    const std::int32_t whole = width & ~3;
    std::uint32_t left = 0;
    if (whole > 0) {
        const std::uint32_t* const end = a + whole;
        asm volatile(
            "mov r10, #0\n\t"
            "1:\n\t"
            "ldmia %[a]!, {r4, r5, r6, r7}\n\t"
            "ldmia %[b]!, {r8, r9}\n\t"
            "add r4, r4, r8\n\t"
            "add r5, r5, r9\n\t"
            "ldmia %[b]!, {r8, r9}\n\t"
            "add r6, r6, r8\n\t"
            "add r7, r7, r9\n\t"
            "mov r8, r7\n\t"
            "add r7, r6, r7\n\t"
            "and r7, %[mask], r7, lsr #2\n\t"
            "add r6, r5, r6\n\t"
            "and r6, %[mask], r6, lsr #2\n\t"
            "add r5, r4, r5\n\t"
            "and r5, %[mask], r5, lsr #2\n\t"
            "add r4, r10, r4\n\t"
            "and r4, %[mask], r4, lsr #2\n\t"
            "mov r10, r8\n\t"
            "stmia %[d]!, {r4, r5, r6, r7}\n\t"
            "cmp %[a], %[end]\n\t"
            "bne 1b\n\t"
            "mov %[left], r10"
            : [a] "+r"(a), [b] "+r"(b), [d] "+r"(d), [left] "=r"(left)
            : [mask] "r"(COMPONENT_MASK), [end] "r"(end)
            : "r4", "r5", "r6", "r7", "r8", "r9", "r10", "cc", "memory");
    }
    for (std::int32_t x = whole; x < width; ++x) {
        std::uint32_t pair = *a++ + *b++;
        *d++ = ((left + pair) >> 2) & COMPONENT_MASK;
        left = pair;
    }
}

namespace {

// A picture word; may alias the bytes the rest of the fire process writes.
typedef std::uint32_t PictureWord __attribute__((may_alias));
constexpr std::uint32_t EVEN_BYTES = 0x00ff00ffu;

// What the word loop carries from one word to the next, and how many pairs
// of words the assembly steps through.
struct RiseBlurCarry {
    std::int32_t pairs;
    std::uint32_t row_word;  // R[i]
    std::uint32_t v_even;
    std::uint32_t v_odd;
};

}  // namespace

// The word loop's steps for words i and i + 1 (both followed by another
// word), pair after pair: every value in a register (all fourteen), the two
// words' roles swapped instead of moved. The row moved one pixel right is not
// built: its even lanes are the word's bytes 1 and 3 (shifted up) with the
// last byte of the word before, its odd lanes the word's bytes 0 and 2 as
// they are. 16 instructions a word against the compiler's 25.
//   r0 R[i+1], r1 N[i+1], r2 out[i], r3 end of out, r4 EVEN_BYTES,
//   r5/r6 row words, r7/r8 and r9/r10 the V pairs, r11 the word below,
//   r12 and lr scratch; the carry record's address waits on the stack.
extern "C" void sixbit_rise_blur_pairs_arm(const PictureWord* row, const PictureWord* next, PictureWord* out,
                                           RiseBlurCarry* carry);
asm(R"(
    .text
    .align 2
    .global sixbit_rise_blur_pairs_arm
    .type sixbit_rise_blur_pairs_arm, %function
sixbit_rise_blur_pairs_arm:
    push {r3, r4, r5, r6, r7, r8, r9, r10, r11, lr}
    ldr r5, [r3, #4]
    ldr r7, [r3, #8]
    ldr r8, [r3, #12]
    ldr r3, [r3, #0]
    add r3, r2, r3, lsl #3
    mov r4, #0xff
    orr r4, r4, #0xff0000
    @ One word: R in \row and \row_next (loaded), V of this word in
    @ \even/\odd, of the next in \next_even/\next_odd.
    .macro rise_word row, row_next, even, odd, next_even, next_odd
    ldr \row_next, [r0], #4
    ldr r11, [r1], #4
    and lr, r4, \row_next, lsl #8
    orr lr, lr, \row, lsr #24
    and r12, \row_next, r4
    and \next_even, r11, r4
    add \next_even, \next_even, lr
    and lr, r4, r11, lsr #8
    add \next_odd, r12, lr
    add r12, \even, \odd
    and r12, r4, r12, lsr #2
    mov lr, \even, lsr #16
    orr lr, lr, \next_even, lsl #16
    add lr, lr, \odd
    and lr, r4, lr, lsr #2
    orr r12, r12, lr, lsl #8
    str r12, [r2], #4
    .endm
1:
    rise_word r5, r6, r7, r8, r9, r10
    rise_word r6, r5, r9, r10, r7, r8
    cmp r2, r3
    bne 1b
    pop {r3}
    str r5, [r3, #4]
    str r7, [r3, #8]
    str r8, [r3, #12]
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .size sixbit_rise_blur_pairs_arm, .-sixbit_rise_blur_pairs_arm

    .global sixbit_rise_blur_rows_arm
    .type sixbit_rise_blur_rows_arm, %function
sixbit_rise_blur_rows_arm:
    push {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    mov r4, #0xff
    orr r4, r4, #0xff0000
    mov r12, r2, lsl #2
    push {r3, r12}
    mov r2, r1
8:
    @ A row: the row below from the row, the end of out, then word 0's
    @ V pair, V[0] left out, as rise_blur_row_words starts it.
    ldr r12, [sp, #4]
    add r1, r0, r12
    add r3, r2, r12
    ldr r5, [r0], #4
    ldr r11, [r1], #4
    and r7, r4, r5, lsl #8
    and lr, r11, r4
    add r7, r7, lr
    mov r7, r7, lsr #16
    mov r7, r7, lsl #16
    and r8, r5, r4
    and lr, r4, r11, lsr #8
    add r8, r8, lr
9:
    rise_word r5, r6, r7, r8, r9, r10
    rise_word r6, r5, r9, r10, r7, r8
    cmp r2, r3
    bne 9b
    @ r0 is one word into the next row: back to its start.
    sub r0, r0, #4
    ldr r12, [sp]
    subs r12, r12, #1
    str r12, [sp]
    bne 8b
    add sp, sp, #8
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .size sixbit_rise_blur_rows_arm, .-sixbit_rise_blur_rows_arm
    .purgem rise_word
)");

// Whole rows, `rows` of them from row (out the rows of the output), each
// `words` words, an even number: each row's last pair of steps reads the
// first words of the two rows after it as its next words, where the row
// below's first pixel is the pixel after it, and the row's first word is
// worked out as rise_blur_row_words does. So the rows must have two rows
// after them in the picture: all but the last row the blur works on.
extern "C" void sixbit_rise_blur_rows_arm(const PictureWord* row, PictureWord* out, int words, int rows);

namespace {

// One row in words: R are the row's words, N the row below's, `after` the
// pixel after the row below. With V[j] = row[j-1] + next[j] (V[0] left out),
// pixel j is (V[j] + V[j+1]) / 4. Per word, the even lanes hold V of columns
// 0 and 2, the odd lanes V of columns 1 and 3; sums of four bytes stay below
// 1024, so no lane carries into the next. The row's word is read before the
// word is written, so dst may be src.
void rise_blur_row_words(const PictureWord* row, const PictureWord* next, PictureWord* out, int words,
                         std::uint32_t after) {
    auto even = [](std::uint32_t shifted_row, std::uint32_t below) {
        return (shifted_row & EVEN_BYTES) + (below & EVEN_BYTES);
    };
    auto odd = [](std::uint32_t shifted_row, std::uint32_t below) {
        return ((shifted_row >> 8) & EVEN_BYTES) + ((below >> 8) & EVEN_BYTES);
    };
    std::uint32_t r = row[0];
    std::uint32_t n = next[0];
    // The row moved one pixel right: byte k holds row[j-1].
    std::uint32_t shifted = r << 8;
    std::uint32_t v_even = even(shifted, n) & 0xffff0000u;  // V[0] left out
    std::uint32_t v_odd = odd(shifted, n);
    int i = 0;
    if (words >= 3) {
        RiseBlurCarry carry = {(words - 1) / 2, r, v_even, v_odd};
        sixbit_rise_blur_pairs_arm(row + 1, next + 1, out, &carry);
        i = 2 * carry.pairs;
        r = carry.row_word;
        v_even = carry.v_even;
        v_odd = carry.v_odd;
    }
    for (; i < words; ++i) {
        std::uint32_t next_even, next_odd = 0;
        if (i + 1 < words) {
            std::uint32_t r1 = row[i + 1];
            std::uint32_t n1 = next[i + 1];
            shifted = (r1 << 8) | (r >> 24);
            next_even = even(shifted, n1);
            next_odd = odd(shifted, n1);
            r = r1;
        } else {
            next_even = (r >> 24) + after;
        }
        std::uint32_t at_even = v_even + v_odd;
        std::uint32_t at_odd = v_odd + ((v_even >> 16) | (next_even << 16));
        out[i] = ((at_even >> 2) & EVEN_BYTES) | (((at_odd >> 2) & EVEN_BYTES) << 8);
        v_even = next_even;
        v_odd = next_odd;
    }
}

}  // namespace

// Four pixels a word, in 16-bit lanes; rows of a multiple of 4 pixels on word
// boundaries (the fire textures are), others take the reference.
void rise_blur_arm(const std::uint8_t* src, std::uint8_t* dst, std::int32_t width, std::int32_t height) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word blur reads pixels as little-endian words");
    const bool word_rows = width >= 4 && width % 4 == 0 && reinterpret_cast<std::uintptr_t>(src) % 4 == 0 &&
                           reinterpret_cast<std::uintptr_t>(dst) % 4 == 0;
    if (!word_rows || height <= 0) {
        rise_blur_c(src, dst, width, height);
        return;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    std::memset(dst, 0, w);
    int k = 1;
    // The rows with two rows after them at once, where the rows are an even
    // number of words; the last row, and all rows of other widths, a row at
    // a time.
    const int words = width / 4;
    if (words % 2 == 0 && height >= 4) {
        sixbit_rise_blur_rows_arm(reinterpret_cast<const PictureWord*>(src + w), reinterpret_cast<PictureWord*>(dst + w),
                                  words, height - 3);
        k = height - 2;
    }
    for (; k <= height - 2; ++k) {
        const std::uint8_t* row = src + static_cast<std::size_t>(k) * w;
        const std::uint8_t* next_row = row + w;
        unsigned after = k + 2 < height ? next_row[w] : 0u;
        rise_blur_row_words(reinterpret_cast<const PictureWord*>(row), reinterpret_cast<const PictureWord*>(next_row),
                            reinterpret_cast<PictureWord*>(dst + static_cast<std::size_t>(k) * w), width / 4, after);
    }
    std::memset(dst + static_cast<std::size_t>(height - 1) * w, 0, w);
}
