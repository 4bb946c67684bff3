// A 64-bit ARM program for the counter's instructions-only mode under
// qemu-aarch64: frames of known instruction counts, with loads and stores
// that a model of the ARM920T would otherwise take in. A static Linux
// program without a C library.

        .text

        .global _start
        .type   _start, %function
_start:
        adr     x2, scratch
        bl      frame_marker            // frame 0: 1 + 1 + 3 x 100 + 1
        mov     x0, #100
1:      ldr     x1, [x2]
        subs    x0, x0, #1
        b.ne    1b
        bl      frame_marker            // frame 1: 1 + 1 + 3 x 1000 + 1 + 1
        mov     x0, #1000
2:      str     x0, [x2]
        sub     x0, x0, #1
        cbnz    x0, 2b
        nop
        bl      frame_marker            // frame 2 is never closed
        mov     x0, #0
        mov     x8, #94                 // exit_group
        svc     #0
        .size   _start, . - _start

        .global frame_marker
        .type   frame_marker, %function
frame_marker:
        ret
        .size   frame_marker, . - frame_marker

        .bss
        .balign 8
scratch:        .space  8

        .section .note.GNU-stack, "", %progbits
