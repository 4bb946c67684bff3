// The present's rows in ARM assembly: the 32-bit screen's and a 16-bit
// framebuffer's.
#include "kernels/kernels.h"

// Four pixels a loop: one LDM fetches them into the odd registers of four
// pairs, each pixel's word is built in the even register of its pair and
// copied into the odd one, and one STM stores the eight words, a whole cache
// line: one write-buffer entry, which drains in less time than two of four
// words. Red and green are masked shifts with the masks in registers; blue
// needs no mask, as the shift leaves only its byte. A whole function, so that
// all fourteen registers are ours.
//   r0 row, r1 source, r2 end of source, r3 the red mask, r12 the green
//   mask, r4 to r11 the four pixels' words, lr the green part.
asm(R"(
    .text
    .align 2
    .global sixbit_screen_row_arm
    .type sixbit_screen_row_arm, %function
sixbit_screen_row_arm:
    push {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    add r2, r1, #640
    mov r3, #0xff << 18
    mov r12, #0xff << 10
    @ The pair \even, \odd: the pixel in \odd becomes its word, twice.
    .macro screen_pair even, odd
    and \even, r3, \odd, lsl #10
    and lr, r12, \odd, lsr #6
    orr \even, \even, lr
    mov \odd, \odd, lsr #24
    orr \even, \even, \odd, lsl #2
    mov \odd, \even
    .endm
1:
    ldmia r1!, {r5, r7, r9, r11}
    screen_pair r4, r5
    screen_pair r6, r7
    screen_pair r8, r9
    screen_pair r10, r11
    stmia r0!, {r4, r5, r6, r7, r8, r9, r10, r11}
    cmp r1, r2
    bne 1b
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .size sixbit_screen_row_arm, .-sixbit_screen_row_arm
    .purgem screen_pair
)");

// Eight pixels a loop: one LDM fetches them into r4 to r11, each becomes its
// word of two RGB565 pixels in place, and one STM stores the eight words, a
// whole cache line. The pixel shifted left by 2 has red's top five bits
// where RGB565 wants them (masked by r3), blue's at the top of the word, so
// a shift right by 27 leaves them alone, and green's six under a shift right
// by 13 (masked by r12). The next line of the row is touched before the STM,
// while the write buffer is empty again: a line fill waits for the buffer to
// drain, and after the STM it would wait for all eight words (the last line's
// touch is left out, so nothing past the row is read).
asm(R"(
    .text
    .align 2
    .global sixbit_screen_row_565_arm
    .type sixbit_screen_row_565_arm, %function
sixbit_screen_row_565_arm:
    push {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    add r2, r1, #640
    mov r3, #0xf800
    mov r12, #0x7e0
    .macro pixel_565 p
    mov \p, \p, lsl #2
    and lr, r3, \p
    orr lr, lr, \p, lsr #27
    and \p, r12, \p, lsr #13
    orr \p, \p, lr
    orr \p, \p, \p, lsl #16
    .endm
1:
    ldmia r1!, {r4, r5, r6, r7, r8, r9, r10, r11}
    pixel_565 r4
    pixel_565 r5
    pixel_565 r6
    pixel_565 r7
    pixel_565 r8
    pixel_565 r9
    pixel_565 r10
    pixel_565 r11
    cmp r1, r2
    ldrne lr, [r1]
    stmia r0!, {r4, r5, r6, r7, r8, r9, r10, r11}
    bne 1b
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .size sixbit_screen_row_565_arm, .-sixbit_screen_row_565_arm
    .purgem pixel_565
)");
