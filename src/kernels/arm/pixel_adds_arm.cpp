// The clamped adds in ARM assembly: each pixel is pixel_add_clamped's five
// steps with the two masks in registers, four pixels per LDM and STM.
#include "kernels/kernels.h"
#include "kernels/pixel.h"

// The clamp of \w after its add (pixel_add_clamped's four steps), with \t
// free for it: every assembly row below takes it.
asm(R"(
    .macro sixbit_clamp w, t, overflow, components
    and \t, \w, \overflow
    sub \t, \t, \t, lsr #6
    orr \w, \w, \t
    and \w, \w, \components
    .endm
)");

// Four pixels a loop: LDM fetches four words of a and of b, the four sums
// are taken, and where no byte of them has bit 6 or 7 set (no component
// reached 64) the clamp changes nothing and they are stored as they are;
// otherwise each takes pixel_add_clamped's steps. b is read first: where d is
// a, the line of a that the reads bring in evicts a line that the loop has
// written, and the write buffer takes that line while the four are worked,
// instead of holding up the next line's fill. All eight words of a step are
// read before any is written, so d may be a or b. A whole function: all
// fourteen registers are ours.
//   r0 a, r1 b, r2 d, r3 words left, r4 to r7 the sums, r8 to r11 b's words
//   (then scratch), r12 OVERFLOW_MASK, lr COMPONENT_MASK.
asm(R"(
    .text
    .align 2
    .global sixbit_add_clamped_row_arm
    .type sixbit_add_clamped_row_arm, %function
sixbit_add_clamped_row_arm:
    push {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    mov r12, #0x40
    orr r12, r12, r12, lsl #8
    orr r12, r12, r12, lsl #16
    mov lr, #0x3f
    orr lr, lr, lr, lsl #8
    orr lr, lr, lr, lsl #16
    subs r3, r3, #4
    blt 5f
1:
    ldmia r1!, {r8, r9, r10, r11}
    ldmia r0!, {r4, r5, r6, r7}
    add r4, r4, r8
    add r5, r5, r9
    add r6, r6, r10
    add r7, r7, r11
    orr r8, r4, r5
    orr r8, r8, r6
    orr r8, r8, r7
    bics r8, r8, lr
    beq 2f
    sixbit_clamp r4, r8, r12, lr
    sixbit_clamp r5, r8, r12, lr
    sixbit_clamp r6, r8, r12, lr
    sixbit_clamp r7, r8, r12, lr
2:
    stmia r2!, {r4, r5, r6, r7}
    subs r3, r3, #4
    bge 1b
    @ The last one to three words.
5:
    adds r3, r3, #4
    beq 9f
6:
    ldr r8, [r1], #4
    ldr r4, [r0], #4
    add r4, r4, r8
    sixbit_clamp r4, r8, r12, lr
    str r4, [r2], #4
    subs r3, r3, #1
    bne 6b
9:
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .size sixbit_add_clamped_row_arm, .-sixbit_add_clamped_row_arm
)");

// The palette add and the mix in whole functions, all fourteen registers
// ours. Most of the indices that the show's texts and scrollers add are 0,
// the blank around the letters, which adds nothing where the table's entry
// 0 is zero: four blank indices (one word of each picture) leave the four
// destination words as they are when no byte of theirs has bit 6 or 7 set,
// which is when the clamp changes nothing. Then nothing is stored, no table
// is read, and the destination's line stays clean in the cache, so it costs
// no write-back later. Four blank indices where entry 0 is a colour (the
// white of a flash) add that one word to all four, read once. Otherwise each
// pixel is pixel_add_clamped's steps, four pixels per LDM and STM of the
// destination, the clamp left out where no byte of the four sums reached 64.

// r0 s, r1 d, r2 pixels left, r3 table, r4 four indices, r5 to r8 four
// destination words, r9 and r12 table words, r10 OVERFLOW_MASK, r11
// COMPONENT_MASK, lr table[0].
asm(R"(
    .text
    .align 2
    .global sixbit_add_colour_row_arm
    .type sixbit_add_colour_row_arm, %function
sixbit_add_colour_row_arm:
    push {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    mov r10, #0x40
    orr r10, r10, r10, lsl #8
    orr r10, r10, r10, lsl #16
    mov r11, #0x3f
    orr r11, r11, r11, lsl #8
    orr r11, r11, r11, lsl #16
    ldr lr, [r3]
    .macro add_one_colour
    ldrb r4, [r0], #1
    ldr r5, [r1]
    ldr r4, [r3, r4, lsl #2]
    add r5, r5, r4
    sixbit_clamp r5, r9, r10, r11
    str r5, [r1], #4
    .endm
    @ Pixel by pixel until s is on a word boundary.
1:
    cmp r2, #0
    ble 9f
    tst r0, #3
    beq 2f
    add_one_colour
    sub r2, r2, #1
    b 1b
2:
    subs r2, r2, #4
    blt 6f
3:
    ldr r4, [r0], #4
    ldmia r1, {r5, r6, r7, r8}
    orrs r9, r4, lr
    bne 4f
    orr r9, r5, r6
    orr r9, r9, r7
    orr r9, r9, r8
    bics r9, r9, r11
    addeq r1, r1, #16
    beq 5f
    b 10f
    @ Four blank indices adding table[0]: one word for all four.
4:
    cmp r4, #0
    bne 11f
    add r5, r5, lr
    add r6, r6, lr
    add r7, r7, lr
    add r8, r8, lr
    b 12f
11:
    and r9, r4, #0xff
    ldr r9, [r3, r9, lsl #2]
    and r12, r4, #0xff00
    ldr r12, [r3, r12, lsr #6]
    add r5, r5, r9
    and r9, r4, #0xff0000
    ldr r9, [r3, r9, lsr #14]
    add r6, r6, r12
    mov r12, r4, lsr #24
    ldr r12, [r3, r12, lsl #2]
    add r7, r7, r9
    add r8, r8, r12
    @ The clamp, unless no byte of the four sums reached 64.
12:
    orr r9, r5, r6
    orr r9, r9, r7
    orr r9, r9, r8
    bics r9, r9, r11
    beq 13f
10:
    sixbit_clamp r5, r9, r10, r11
    sixbit_clamp r6, r9, r10, r11
    sixbit_clamp r7, r9, r10, r11
    sixbit_clamp r8, r9, r10, r11
13:
    stmia r1!, {r5, r6, r7, r8}
5:
    subs r2, r2, #4
    bge 3b
    @ The last one to three pixels.
6:
    adds r2, r2, #4
    beq 9f
7:
    add_one_colour
    subs r2, r2, #1
    bne 7b
9:
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .size sixbit_add_colour_row_arm, .-sixbit_add_colour_row_arm
    .purgem add_one_colour
)");

// r0 s1, r1 s2, r2 d, r3 pixels left, r4 to r7 four destination words, r8 a
// table word (and the indices of four, for the blank test), r9 table1, r10
// table2, r11 OVERFLOW_MASK, r12 COMPONENT_MASK, lr table1[0] | table2[0].
// Word additions wrap, so adding the two table words to the destination one
// after the other gives their sum's result. Where s1 and s2 lie differently
// against word boundaries, the blank test (a word of each) is left out.
asm(R"(
    .text
    .align 2
    .global sixbit_mix_row_arm
    .type sixbit_mix_row_arm, %function
sixbit_mix_row_arm:
    push {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    ldr r9, [sp, #36]
    ldr r10, [sp, #40]
    mov r11, #0x40
    orr r11, r11, r11, lsl #8
    orr r11, r11, r11, lsl #16
    mov r12, #0x3f
    orr r12, r12, r12, lsl #8
    orr r12, r12, r12, lsl #16
    ldr lr, [r9]
    ldr r8, [r10]
    orr lr, lr, r8
    @ One pixel's two table words added onto \w.
    .macro mix_one w
    ldrb r8, [r0], #1
    ldr r8, [r9, r8, lsl #2]
    add \w, \w, r8
    ldrb r8, [r1], #1
    ldr r8, [r10, r8, lsl #2]
    add \w, \w, r8
    sixbit_clamp \w, r8, r11, r12
    .endm
    @ Without the blank test where s1 and s2 do not share their alignment.
    eor r8, r0, r1
    tst r8, #3
    movne lr, #1
    @ Pixel by pixel until s1 (and s2) is on a word boundary.
1:
    cmp r3, #0
    ble 9f
    tst r0, #3
    beq 2f
    ldr r4, [r2]
    mix_one r4
    str r4, [r2], #4
    sub r3, r3, #1
    b 1b
2:
    subs r3, r3, #4
    blt 6f
3:
    cmp lr, #0
    bne 4f
    ldr r8, [r0]
    ldr r4, [r1]
    orrs r8, r8, r4
    bne 4f
    ldmia r2, {r4, r5, r6, r7}
    orr r8, r4, r5
    orr r8, r8, r6
    orr r8, r8, r7
    bics r8, r8, r12
    bne 8f
    add r0, r0, #4
    add r1, r1, #4
    add r2, r2, #16
    b 5f
4:
    ldmia r2, {r4, r5, r6, r7}
8:
    mix_one r4
    mix_one r5
    mix_one r6
    mix_one r7
    stmia r2!, {r4, r5, r6, r7}
5:
    subs r3, r3, #4
    bge 3b
    @ The last one to three pixels.
6:
    adds r3, r3, #4
    beq 9f
7:
    ldr r4, [r2]
    mix_one r4
    str r4, [r2], #4
    subs r3, r3, #1
    bne 7b
9:
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .size sixbit_mix_row_arm, .-sixbit_mix_row_arm
    .purgem mix_one
)");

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
