@ A program that makes system calls in both ARM conventions, for the
@ counter's check of them: write by the old ABI (swi 0x900000 + 4) and by the
@ EABI (svc 0, 4 in r7), clock_gettime by the EABI, then exit by the old ABI.
@ A static Linux program without a C library.

        .syntax unified
        .arm
        .text

        .global _start
        .type   _start, %function
_start:
        mov     r0, #1
        adr     r1, letters
        mov     r2, #1
        swi     #0x900004               @ write, old ABI
        mov     r0, #1
        adr     r1, letters + 1
        mov     r2, #1
        mov     r7, #4
        svc     #0                      @ write, EABI
        mov     r0, #0
        ldr     r1, =scratch
        ldr     r7, =263
        svc     #0                      @ clock_gettime, EABI
        mov     r0, #0
        swi     #0x900001               @ exit, old ABI
letters:
        .ascii  "ab"
        .balign 4
        .ltorg
        .size   _start, . - _start

        .bss
        .balign 8
scratch:        .space  8

        .section .note.GNU-stack, "", %progbits
