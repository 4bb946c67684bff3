// The present's row in ARM assembly.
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
