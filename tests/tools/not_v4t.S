@ A program that runs three instructions an ARMv4T core does not have, each
@ once (under qemu-arm -cpu arm926, an ARMv5TE CPU), for the counter's check
@ of the instruction set. A static Linux program without a C library.

        .syntax unified
        .arch   armv5te
        .arm
        .text

        .global _start
        .type   _start, %function
_start:
        ldr     r2, =scratch
        clz     r0, r1
        pld     [r2]
        ldrd    r0, r1, [r2]
        mov     r0, #0
        mov     r7, #248                @ exit_group
        svc     #0
        .ltorg
        .size   _start, . - _start

        .bss
        .balign 8
scratch:        .space  8

        .section .note.GNU-stack, "", %progbits
