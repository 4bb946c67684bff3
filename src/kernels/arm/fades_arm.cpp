// The mask fade's CLUT row in ARM assembly.
#include "kernels/kernels.h"

namespace {

// What does not fit in the four argument registers.
struct FadeClutRow {
    const std::uint32_t* palette;
    std::uint32_t weight;
    std::uint32_t step;
    std::int32_t width;
};

}  // namespace

// The reference's result with the fade table's entries worked out, not read:
// a row of the table is 256 bytes and the weight moves to another row almost
// every pixel, so the table's 64 KB would stream through the 16 KB data
// cache beside the two pictures. Each entry trunc(w (j - 128) / 256) is w
// times the signed byte difference d, rounded toward zero (255 added to a
// negative product before the arithmetic shift by 8), exactly the table's
// float product w / 256 x d. A whole function, so that all fourteen
// registers are ours; 29 instructions a pixel, three of them multiplies, four
// pixels a loop. The weight and its step are kept 16 bits up, so that the
// weight's byte is the top one (one shift, no mask), and the multiply's own
// sign flag says when the product is to be rounded up toward zero. Each
// channel is stored as a byte, so the X byte is left as it is, unread (in
// place, the pixel's line is in the cache since under was read).
//   r0 out + 3 (blue's byte), r1 under, r2 over, r3 the FadeClutRow record,
//   then r3 palette, r4 weight << 16, r5 step << 16, r6 end of out + 3,
//   r7 a, r8 b, r9 w, r10, r11 and lr the channel's values.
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
    ldr r3, [r3, #0]
    cmp r6, #0
    ble 2f
    add r0, r0, #3
    add r6, r0, r6, lsl #2
    mov r4, r4, lsl #16
    mov r5, r5, lsl #16
    @ One channel at bit \shift: r11 = a >> shift, r10 = its signed byte
    @ difference, lr = w d, 255 added where it is negative so that the shift
    @ rounds toward zero, then a + lr / 256 in r11's low byte.
    .macro fade_channel shift
    mov r11, r7, lsr #\shift
    rsb r10, r11, r8, lsr #\shift
    mov r10, r10, lsl #24
    mov r10, r10, asr #24
    muls lr, r10, r9
    addmi lr, lr, #255
    add r11, r11, lr, asr #8
    .endm
    @ One pixel, out stepping on.
    .macro fade_pixel
    ldrb r7, [r2], #1
    ldr r8, [r1], #4
    mov r9, r4, lsr #24
    ldr r7, [r3, r7, lsl #2]
    add r4, r4, r5
    fade_channel 8
    strb r11, [r0, #-2]
    fade_channel 16
    strb r11, [r0, #-1]
    fade_channel 24
    strb r11, [r0], #4
    .endm
    @ The pixels over a multiple of four first, then four a loop.
3:
    sub r10, r6, r0
    tst r10, #12
    beq 1f
    fade_pixel
    b 3b
1:
    cmp r0, r6
    beq 2f
4:
    fade_pixel
    fade_pixel
    fade_pixel
    fade_pixel
    cmp r0, r6
    bne 4b
2:
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .size sixbit_fade_row_clut_arm, .-sixbit_fade_row_clut_arm
    .purgem fade_channel
    .purgem fade_pixel
)");

void fade_row_clut_arm(std::uint32_t* out, const std::uint32_t* under, const std::uint8_t* over,
                       const std::uint32_t* palette, std::uint32_t weight, std::uint32_t step, std::int32_t width,
                       const std::int8_t*) {
    const FadeClutRow row = {palette, weight, step, width};
    sixbit_fade_row_clut_arm(out, under, over, &row);
}
