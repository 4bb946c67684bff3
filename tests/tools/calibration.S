@ Calibration program for the counter's ARM920T cycle model: small cases
@ whose cycles, line fills and write buffer waits are counted by hand in
@ insn_counter_test.cpp. Each call of frame_marker starts a frame; most cases
@ run twice, a warm-up frame and then the measured one, so that the code (and
@ where said, the data) is in the caches. Idle frames let the write buffer
@ drain between cases. A static Linux program without a C library: ARMv4T
@ instructions only.

        .syntax unified
        .arm
        .text

        .global _start
        .type   _start, %function
_start:
        ldr     r8, =stream_data
        ldr     r9, =store_data
        ldr     r10, =fresh_data
        ldr     r11, =castout_data
        ldr     r12, =core_data
        mov     r0, #0

        bl      frame_marker            @ frame 0

@ Each group is one cache line, run first in a warm-up frame: the measured
@ frame finds every instruction of _start it runs in the cache.
        .balign 32
        bl      core_case               @ frame 0, warm-up
        bl      frame_marker            @ frame 1, measured
        bl      core_case
        bl      frame_marker            @ frame 2

        .balign 32
        bl      stream_case             @ frame 2, warm-up
        bl      frame_marker            @ frame 3, measured
        bl      stream_case
        bl      frame_marker            @ frame 4

        .balign 32
        bl      stores_case             @ frame 4, warm-up
        bl      frame_marker            @ frame 5
        bl      idle_case
        bl      frame_marker            @ frame 6, measured
        bl      stores_case
        bl      frame_marker            @ frame 7

        .balign 32
        bl      drain_case              @ frame 7, warm-up
        bl      frame_marker            @ frame 8
        bl      idle_case
        bl      frame_marker            @ frame 9, measured
        bl      drain_case
        bl      frame_marker            @ frame 10

        .balign 32
        bl      store_multiple_case     @ frame 10, warm-up
        bl      frame_marker            @ frame 11
        bl      idle_case
        bl      frame_marker            @ frame 12, measured
        bl      store_multiple_case
        bl      frame_marker            @ frame 13

        .balign 32
        bl      castout_case            @ frame 13, warm-up
        bl      frame_marker            @ frame 14, measured
        bl      castout_case
        bl      frame_marker            @ frame 15

        .balign 32
        bl      instruction_case        @ frame 15, warm-up
        bl      frame_marker            @ frame 16, measured
        bl      instruction_case
        bl      frame_marker            @ frame 17

        mov     r0, #0
        mov     r7, #248                @ exit_group
        svc     #0
        .ltorg
        .size   _start, . - _start

        .type   frame_marker, %function
frame_marker:
        bx      lr
        .size   frame_marker, . - frame_marker

@ Issue timing; every access hits the one line of core_data.
        .type   core_case, %function
core_case:
        add     r1, r2, r3, lsl r4      @ 2: a register-specified shift
        mul     r1, r2, r3              @ 3
        umull   r1, r2, r3, r4          @ 4
        ldr     r5, [r12]               @ 2: the next instruction uses the word
        add     r6, r5, #1              @ 1
        ldrb    r5, [r12]               @ 3: the next instruction uses the byte
        add     r6, r5, #1              @ 1
        ldrh    r5, [r12]               @ 2: the one after next uses the halfword
        mov     r7, #0                  @ 1
        add     r6, r5, #1              @ 1
        ldr     r5, [r12]               @ 1: the one after next uses the word
        mov     r7, #0                  @ 1
        add     r6, r5, #1              @ 1
        ldmia   r12, {r1-r4}            @ 5: four registers, the next uses the last
        add     r6, r4, #1              @ 1
        ldmia   r12, {r1}               @ 2: one register
        mov     r7, #0                  @ 1
        stmia   r12, {r1-r4}            @ 4: hits, so the line becomes dirty
        bx      lr                      @ 3
        .size   core_case, . - core_case

@ One word from each of the 1,024 lines of 32 KB: twice the data cache, so
@ every line misses again on the second run.
        .type   stream_case, %function
stream_case:
        mov     r1, r8
        mov     r2, #1024
1:      ldr     r3, [r1], #32
        subs    r2, r2, #1
        bne     1b
        bx      lr
        .size   stream_case, . - stream_case

@ Eight single stores to lines never read: eight write buffer entries.
        .type   stores_case, %function
stores_case:
        mov     r1, r9
        str     r0, [r1], #4
        str     r0, [r1], #4
        str     r0, [r1], #4
        str     r0, [r1], #4
        str     r0, [r1], #4
        str     r0, [r1], #4
        str     r0, [r1], #4
        str     r0, [r1], #4
        bx      lr
        .size   stores_case, . - stores_case

@ A store that misses, then a load of a line never read before: the fill
@ waits for the store's entry to drain.
        .type   drain_case, %function
drain_case:
        str     r0, [r9]
        ldr     r1, [r10], #32
        bx      lr
        .size   drain_case, . - drain_case

@ A store multiple of four words that miss (one entry), then a fill.
        .type   store_multiple_case, %function
store_multiple_case:
        stmia   r9, {r0-r3}
        ldr     r4, [r10], #32
        bx      lr
        .size   store_multiple_case, . - store_multiple_case

@ 64 new lines of one set, a store to the first of them, 64 more new lines of
@ that set: the first of those evicts the dirty line, whose 8 words go to the
@ write buffer, and that fill waits for them. 32 KB of castout_data a call.
        .type   castout_case, %function
castout_case:
        mov     r1, r11
        mov     r2, #64
1:      ldr     r3, [r1], #256
        subs    r2, r2, #1
        bne     1b
        str     r0, [r11]
        mov     r2, #64
2:      ldr     r3, [r1], #256
        subs    r2, r2, #1
        bne     2b
        add     r11, r11, #32768
        bx      lr
        .size   castout_case, . - castout_case

@ 4,352 instructions in a row and the return: 545 lines, more than the
@ instruction cache holds, so every line misses on every run.
        .balign 4096
        .type   instruction_case, %function
instruction_case:
        .rept   4352
        mov     r0, r0
        .endr
        bx      lr
        .size   instruction_case, . - instruction_case

@ About 400 cycles, without memory access.
        .type   idle_case, %function
idle_case:
        mov     r2, #100
1:      subs    r2, r2, #1
        bne     1b
        bx      lr
        .size   idle_case, . - idle_case

        .bss
        .balign 4096
core_data:      .space  4096
stream_data:    .space  32768
store_data:     .space  4096
fresh_data:     .space  4096
castout_data:   .space  65536

        .section .note.GNU-stack, "", %progbits
