// The checked call's wrapper for 32-bit ARM (ARM state, ARMv4T instructions,
// and VFP where the target has it) and for AArch64, and the names of the
// registers. Module-wide: where the stack pointer is to come back to, which
// the wrapper keeps in memory, since every register the callee must keep
// holds a known value during the call.
#include "kernels/checked_call.h"

#include <bit>

#if defined(__arm__)
#if defined(__ARM_FP)
#define SIXBIT_WITH_VFP(text) text
#else
#define SIXBIT_WITH_VFP(text)
#endif
// r0 the function, r1 the eight argument words. The stack keeps its 8-byte
// alignment: ten words pushed, then the four stack arguments. The result
// (bit n for rn, 31 for sp, 32 + n for dn) comes back in r0 and r1.
asm(R"(
    .pushsection .bss
    .align 2
.Lsixbit_expected_sp:
    .space 4
    .popsection
    .text
    .align 2
    .arm
    .global sixbit_checked_call
    .type sixbit_checked_call, %function
sixbit_checked_call:
    push {r4, r5, r6, r7, r8, r9, r10, r11, r12, lr}
)" SIXBIT_WITH_VFP(R"(
    vpush {d8-d15}
)") R"(
    sub sp, sp, #16
    ldr r12, [r1, #16]
    str r12, [sp]
    ldr r12, [r1, #20]
    str r12, [sp, #4]
    ldr r12, [r1, #24]
    str r12, [sp, #8]
    ldr r12, [r1, #28]
    str r12, [sp, #12]
    ldr r12, 3f
1:  add r12, pc, r12
    str sp, [r12]
    mov r12, r0
    adr lr, 5f
    ldmia lr, {r4, r5, r6, r7, r8, r9, r10, r11}
)" SIXBIT_WITH_VFP(R"(
    adr lr, 6f
    vldmia lr, {d8-d15}
)") R"(
    ldmia r1, {r0, r1, r2, r3}
    mov lr, pc
    bx r12
    adr r12, 5f
    mov r0, #0
    mov r1, #0
    .irp n, 4, 5, 6, 7, 8, 9, 10, 11
    ldr r2, [r12, #4 * (\n - 4)]
    cmp r\n, r2
    orrne r0, r0, #(1 << \n)
    .endr
)" SIXBIT_WITH_VFP(R"(
    adr r12, 6f
    .irp n, 8, 9, 10, 11, 12, 13, 14, 15
    vmov r2, r3, d\n
    ldr lr, [r12, #8 * (\n - 8)]
    cmp r2, lr
    ldreq lr, [r12, #8 * (\n - 8) + 4]
    cmpeq r3, lr
    orrne r1, r1, #(1 << \n)
    .endr
)") R"(
    ldr r12, 4f
2:  add r12, pc, r12
    ldr r2, [r12]
    cmp sp, r2
    orrne r0, r0, #0x80000000
    movne sp, r2
    add sp, sp, #16
)" SIXBIT_WITH_VFP(R"(
    vpop {d8-d15}
)") R"(
    pop {r4, r5, r6, r7, r8, r9, r10, r11, r12, lr}
    bx lr
3:  .word .Lsixbit_expected_sp - (1b + 8)
4:  .word .Lsixbit_expected_sp - (2b + 8)
5:  .word 0x0bad0404, 0x0bad0505, 0x0bad0606, 0x0bad0707, 0x0bad0808, 0x0bad0909, 0x0bad0a0a, 0x0bad0b0b
6:  .word 0x0bad0808, 0xd0d00808, 0x0bad0909, 0xd0d00909, 0x0bad0a0a, 0xd0d00a0a, 0x0bad0b0b, 0xd0d00b0b
    .word 0x0bad0c0c, 0xd0d00c0c, 0x0bad0d0d, 0xd0d00d0d, 0x0bad0e0e, 0xd0d00e0e, 0x0bad0f0f, 0xd0d00f0f
    .size sixbit_checked_call, .-sixbit_checked_call
)");
#elif defined(__aarch64__)
// x0 the function, x1 the eight argument words (all in x0 to x7 for the
// callee). The result comes back in x0.
asm(R"(
    .pushsection .bss
    .align 3
.Lsixbit_expected_sp:
    .space 8
    .popsection
    .text
    .align 2
    .global sixbit_checked_call
    .type sixbit_checked_call, %function
sixbit_checked_call:
    stp x29, x30, [sp, #-160]!
    stp x19, x20, [sp, #16]
    stp x21, x22, [sp, #32]
    stp x23, x24, [sp, #48]
    stp x25, x26, [sp, #64]
    stp x27, x28, [sp, #80]
    stp d8, d9, [sp, #96]
    stp d10, d11, [sp, #112]
    stp d12, d13, [sp, #128]
    stp d14, d15, [sp, #144]
    adrp x9, .Lsixbit_expected_sp
    add x9, x9, :lo12:.Lsixbit_expected_sp
    mov x10, sp
    str x10, [x9]
    mov x16, x0
    mov x17, x1
    adr x9, 1f
    ldp x19, x20, [x9]
    ldp x21, x22, [x9, #16]
    ldp x23, x24, [x9, #32]
    ldp x25, x26, [x9, #48]
    ldp x27, x28, [x9, #64]
    ldr x29, [x9, #80]
    ldp d8, d9, [x9, #88]
    ldp d10, d11, [x9, #104]
    ldp d12, d13, [x9, #120]
    ldp d14, d15, [x9, #136]
    ldp x0, x1, [x17]
    ldp x2, x3, [x17, #16]
    ldp x4, x5, [x17, #32]
    ldp x6, x7, [x17, #48]
    blr x16
    adr x9, 1f
    mov x0, #0
    .irp n, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29
    ldr x10, [x9, #8 * (\n - 19)]
    cmp x\n, x10
    cset x11, ne
    orr x0, x0, x11, lsl #\n
    .endr
    .irp n, 8, 9, 10, 11, 12, 13, 14, 15
    ldr x10, [x9, #8 * (\n + 3)]
    fmov x12, d\n
    cmp x12, x10
    cset x11, ne
    orr x0, x0, x11, lsl #(32 + \n)
    .endr
    adrp x10, .Lsixbit_expected_sp
    add x10, x10, :lo12:.Lsixbit_expected_sp
    ldr x10, [x10]
    mov x12, sp
    cmp x12, x10
    cset x11, ne
    orr x0, x0, x11, lsl #31
    mov sp, x10
    ldp d14, d15, [sp, #144]
    ldp d12, d13, [sp, #128]
    ldp d10, d11, [sp, #112]
    ldp d8, d9, [sp, #96]
    ldp x27, x28, [sp, #80]
    ldp x25, x26, [sp, #64]
    ldp x23, x24, [sp, #48]
    ldp x21, x22, [sp, #32]
    ldp x19, x20, [sp, #16]
    ldp x29, x30, [sp], #160
    ret
    .align 3
1:  .quad 0x0badc0de00001313, 0x0badc0de00001414, 0x0badc0de00001515, 0x0badc0de00001616
    .quad 0x0badc0de00001717, 0x0badc0de00001818, 0x0badc0de00001919, 0x0badc0de00001a1a
    .quad 0x0badc0de00001b1b, 0x0badc0de00001c1c, 0x0badc0de00001d1d
    .quad 0xd0d0c0de00000808, 0xd0d0c0de00000909, 0xd0d0c0de00000a0a, 0xd0d0c0de00000b0b
    .quad 0xd0d0c0de00000c0c, 0xd0d0c0de00000d0d, 0xd0d0c0de00000e0e, 0xd0d0c0de00000f0f
    .size sixbit_checked_call, .-sixbit_checked_call
)");
#endif

std::string kept_register_names(std::uint64_t changed) {
#if defined(__aarch64__)
    const char* general = "x";
#else
    const char* general = "r";
#endif
    std::string text;
    int left = std::popcount(changed);
    for (int n = 0; n < 64; ++n) {
        if ((changed >> n & 1) == 0) continue;
        --left;
        if (!text.empty()) text.append(left == 0 ? " and " : ", ");
        if (n == 31) {
            text.append("sp");
        } else {
            text.append(n < 31 ? general : "d");
            text.append(std::to_string(n < 31 ? n : n - 32));
        }
    }
    return text;
}
