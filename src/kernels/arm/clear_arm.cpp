// Clearing in ARM assembly: eight zero words per store multiple, one
// write-buffer entry of a whole cache line's size, where the C library's
// memset stores a word at a time and fills the write buffer with entries of
// one word, each of which costs it the entry's set-up time to drain.
#include "kernels/kernels.h"

//   r0 out, r1 bytes left, r2 to r9 zero.
asm(R"(
    .text
    .align 2
    .global sixbit_zero_bytes_arm
    .type sixbit_zero_bytes_arm, %function
sixbit_zero_bytes_arm:
    push {r4, r5, r6, r7, r8, r9}
    mov r2, #0
    @ Bytes up to a word boundary.
1:
    cmp r1, #0
    ble 9f
    tst r0, #3
    beq 7f
    strb r2, [r0], #1
    sub r1, r1, #1
    b 1b
7:
    mov r3, #0
    mov r4, #0
    mov r5, #0
    mov r6, #0
    mov r7, #0
    mov r8, #0
    mov r9, #0
    @ Thirty-two bytes a store multiple, then words, then bytes.
    subs r1, r1, #32
    blt 3f
2:
    stmia r0!, {r2, r3, r4, r5, r6, r7, r8, r9}
    subs r1, r1, #32
    bge 2b
3:
    adds r1, r1, #28
    blt 5f
4:
    str r2, [r0], #4
    subs r1, r1, #4
    bge 4b
5:
    adds r1, r1, #4
    beq 9f
6:
    strb r2, [r0], #1
    subs r1, r1, #1
    bne 6b
9:
    pop {r4, r5, r6, r7, r8, r9}
    bx lr
    .size sixbit_zero_bytes_arm, .-sixbit_zero_bytes_arm
)");
