// The mask fade's CLUT row in ARM assembly.
#include "kernels/kernels.h"

namespace {

// What does not fit in the four argument registers.
struct FadeClutRow {
    const std::uint32_t* palette;
    const std::int8_t* table;
    std::uint32_t weight;
    std::uint32_t step;
    std::int32_t width;
};

}  // namespace

// The reference's steps in a whole function, so that all fourteen registers
// are ours: nine hold the pointers, the weight, its step, the row's end and
// the top-bits mask, five the pixel's values. 32 instructions a pixel,
// against 37 from the compiler, which ran out of registers and reloaded the
// step and the end from the stack.
//   r0 out, r1 under, r2 over, r3 the FadeClutRow record, then
//   r3 palette, r4 fade table, r5 weight, r6 step, r7 end of out, r8 TOP_BITS,
//   r9 a, r10 b / the columns / the steps, r11 the table row, r12 and lr spare.
extern "C" void sixbit_fade_row_clut_arm(std::uint32_t* out, const std::uint32_t* under, const std::uint8_t* over,
                                         const FadeClutRow* row);
asm(R"(
    .text
    .align 2
    .global sixbit_fade_row_clut_arm
    .type sixbit_fade_row_clut_arm, %function
sixbit_fade_row_clut_arm:
    push {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    ldr r4, [r3, #4]
    ldr r5, [r3, #8]
    ldr r6, [r3, #12]
    ldr r7, [r3, #16]
    ldr r3, [r3, #0]
    cmp r7, #0
    ble 2f
    add r7, r0, r7, lsl #2
    mov r8, #0x80
    orr r8, r8, r8, lsl #8
    orr r8, r8, r8, lsl #16
1:
    ldrb r9, [r2], #1
    ldr r9, [r3, r9, lsl #2]
    ldr r10, [r1], #4
    eor r11, r9, r10
    and r11, r11, r8
    orr r10, r10, r8
    bic r12, r9, r8
    sub r10, r10, r12
    eor r10, r10, r11
    and r11, r5, #0xff00
    add r11, r11, r4
    add r5, r5, r6
    ldrb r12, [r11, r10, lsr #24]
    mov lr, r10, lsl #8
    ldrb lr, [r11, lr, lsr #24]
    mov r10, r10, lsl #16
    ldrb r10, [r11, r10, lsr #24]
    mov r10, r10, lsl #8
    orr r10, r10, lr, lsl #16
    orr r10, r10, r12, lsl #24
    bic r11, r9, r8
    bic r12, r10, r8
    add r11, r11, r12
    eor r10, r10, r9
    and r10, r10, r8
    eor r11, r11, r10
    ldrb r12, [r0]
    bic r11, r11, #0xff
    orr r11, r11, r12
    str r11, [r0], #4
    cmp r0, r7
    bne 1b
2:
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .size sixbit_fade_row_clut_arm, .-sixbit_fade_row_clut_arm
)");

void fade_row_clut_arm(std::uint32_t* out, const std::uint32_t* under, const std::uint8_t* over,
                       const std::uint32_t* palette, std::uint32_t weight, std::uint32_t step, std::int32_t width,
                       const std::int8_t* table) {
    const FadeClutRow row = {palette, table, weight, step, width};
    sixbit_fade_row_clut_arm(out, under, over, &row);
}
