// The map and zoom rows on the ARM9: assembly for the background and the
// tile rows, and the texture span stepped with u shifted up by 16.
#include "kernels/kernels.h"
#include "kernels/tile_steps.h"

namespace {

constexpr std::int32_t BLOCK = 8;

void tile_row_arm(std::uint32_t* out, const std::uint8_t* map, const std::uint32_t* palette, std::uint32_t u,
                  std::uint32_t v, std::uint32_t du, std::uint32_t dv) {
    // The reference's steps with u shifted up by 16; four pixels' map
    // offsets, then their bytes, then their colours, then one STM, twice.
    std::uint32_t high_u = u << 16;
    const std::uint32_t high_du = du << 16;
#define SIXBIT_TILE_OFFSET(r)               \
    "and " r ", %[v], #0xff00\n\t"          \
    "orr " r ", " r ", %[u], lsr #24\n\t"   \
    "add %[u], %[u], %[du]\n\t"             \
    "add %[v], %[v], %[dv]\n\t"
#define SIXBIT_TILE_FOUR                         \
    SIXBIT_TILE_OFFSET("r4")                     \
    SIXBIT_TILE_OFFSET("r5")                     \
    SIXBIT_TILE_OFFSET("r6")                     \
    SIXBIT_TILE_OFFSET("r7")                     \
    "ldrb r4, [%[map], r4]\n\t"                 \
    "ldrb r5, [%[map], r5]\n\t"                 \
    "ldrb r6, [%[map], r6]\n\t"                 \
    "ldrb r7, [%[map], r7]\n\t"                 \
    "ldr r4, [%[palette], r4, lsl #2]\n\t"      \
    "ldr r5, [%[palette], r5, lsl #2]\n\t"      \
    "ldr r6, [%[palette], r6, lsl #2]\n\t"      \
    "ldr r7, [%[palette], r7, lsl #2]\n\t"      \
    "stmia %[out]!, {r4, r5, r6, r7}\n\t"
    static_assert(BLOCK == 8);
    asm volatile(SIXBIT_TILE_FOUR SIXBIT_TILE_FOUR
                 : [out] "+r"(out), [u] "+r"(high_u), [v] "+r"(v)
                 : [map] "r"(map), [palette] "r"(palette), [du] "r"(high_du), [dv] "r"(dv)
                 : "r4", "r5", "r6", "r7", "memory");
#undef SIXBIT_TILE_FOUR
#undef SIXBIT_TILE_OFFSET
}

}  // namespace

void background_row_arm(std::uint32_t* out, std::int32_t width, const std::uint8_t* row1, const std::uint8_t* row2,
                        const std::int32_t* columns, const std::uint32_t* fade_out, const std::uint32_t* fade_in) {
    // Four pixels a loop: one LDM fetches two pixels' column pair, one STM
    // stores two pixels; the byte loads are spaced so none waits for the
    // load just before it.
    const std::int32_t whole = width & ~3;
    if (whole > 0) {
        std::uint32_t* const end = out + whole;
#define SIXBIT_BACKGROUND_PAIR                       \
    "ldmia %[pairs]!, {r4, r5, r6, r7}\n\t"            \
    "ldrb r4, [%[row1], r4]\n\t"                       \
    "ldrb r5, [%[row2], r5]\n\t"                       \
    "ldrb r6, [%[row1], r6]\n\t"                       \
    "ldrb r7, [%[row2], r7]\n\t"                       \
    "ldr r4, [%[fade_out], r4, lsl #2]\n\t"            \
    "ldr r5, [%[fade_in], r5, lsl #2]\n\t"             \
    "ldr r6, [%[fade_out], r6, lsl #2]\n\t"            \
    "ldr r7, [%[fade_in], r7, lsl #2]\n\t"             \
    "add r4, r4, r5\n\t"                               \
    "add r6, r6, r7\n\t"                               \
    "stmia %[out]!, {r4, r6}\n\t"
        asm volatile(
            "1:\n\t"
            SIXBIT_BACKGROUND_PAIR SIXBIT_BACKGROUND_PAIR
            "cmp %[out], %[end]\n\t"
            "bne 1b"
            : [out] "+r"(out), [pairs] "+r"(columns)
            : [row1] "r"(row1), [row2] "r"(row2), [fade_out] "r"(fade_out), [fade_in] "r"(fade_in), [end] "r"(end)
            : "r4", "r5", "r6", "r7", "cc", "memory");
#undef SIXBIT_BACKGROUND_PAIR
    }
    for (std::int32_t x = whole; x < width; ++x, columns += 2) {
        *out++ = fade_out[row1[columns[0]]] + fade_in[row2[columns[1]]];
    }
}

void tile_band_arm(std::uint32_t* out, std::int32_t width, std::int32_t blocks, const std::uint8_t* map,
                   const std::uint32_t* palette, const GridPoint* top, const GridPoint* bottom) {
    tile_band_by_rows<tile_row_arm>(out, width, blocks, map, palette, top, bottom);
}

// One 8x8 block of the tile band with its sum, in assembly: each row's
// eight pixels drawn as tile_row_arm draws them, stored, and added into sum
// while they are still in registers (the picture drawn is never read back);
// four sums where no byte reaches 64 are stored as they are, as the clamped
// add row does. The coordinates stay in registers from row to row: a row's
// eight steps are taken back and the row's steps added (modulo 2^32, as
// the reference accumulates them). The steps of the rows, the row count and
// the skip from a row's end to the next row's start (bytes) wait on the
// stack, as all fourteen registers are in use across a row.
//   r0 out, r1 sum, r2 map, r3 palette, r4 u << 16, r5 v, r6 du << 16,
//   r7 dv, r8 to r11 four pixels, r12 and lr sum words, then lr 0x40404040.
extern "C" void sixbit_tile_block_add_arm(std::uint32_t* out, std::uint32_t* sum, const std::uint8_t* map,
                                          const std::uint32_t* palette, const TileSteps* steps,
                                          std::int32_t skip);
asm(R"(
    .text
    .align 2
    .global sixbit_tile_block_add_arm
    .type sixbit_tile_block_add_arm, %function
sixbit_tile_block_add_arm:
    push {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    ldr r12, [sp, #36]
    ldmia r12, {r4, r5, r6, r7, r8, r9, r10, r11}
    mov r4, r4, lsl #16
    mov r6, r6, lsl #16
    mov r8, r8, lsl #16
    mov r10, r10, lsl #16
    @ [sp] the rows left, [sp, #4] the skip, [sp, #8] ddu << 16, ddv,
    @ lu << 16, lv.
    push {r8, r9, r10, r11}
    ldr lr, [sp, #56]
    mov r12, #8
    push {r12, lr}
    @ A pixel's map offset into \reg, the coordinates one pixel on.
    .macro block_offset reg
    and \reg, r5, #0xff00
    orr \reg, \reg, r4, lsr #24
    add r4, r4, r6
    add r5, r5, r7
    .endm
    @ The clamped add of kernels/pixel.h, finished on the sum in \reg.
    .macro block_clamp reg
    and r12, \reg, lr
    sub r12, r12, r12, lsr #6
    orr \reg, \reg, r12
    bic \reg, \reg, lr
    bic \reg, \reg, lr, lsl #1
    .endm
    .macro block_four
    block_offset r8
    block_offset r9
    block_offset r10
    block_offset r11
    ldrb r8, [r2, r8]
    ldrb r9, [r2, r9]
    ldrb r10, [r2, r10]
    ldrb r11, [r2, r11]
    ldr r8, [r3, r8, lsl #2]
    ldr r9, [r3, r9, lsl #2]
    ldr r10, [r3, r10, lsl #2]
    ldr r11, [r3, r11, lsl #2]
    stmia r0!, {r8, r9, r10, r11}
    ldr r12, [r1]
    ldr lr, [r1, #4]
    add r8, r8, r12
    add r9, r9, lr
    ldr r12, [r1, #8]
    ldr lr, [r1, #12]
    add r10, r10, r12
    add r11, r11, lr
    orr r12, r8, r9
    ldr lr, =0x40404040
    orr r12, r12, r10
    orr r12, r12, r11
    tst r12, lr
    tsteq r12, lr, lsl #1
    beq 3f
    block_clamp r8
    block_clamp r9
    block_clamp r10
    block_clamp r11
3:
    stmia r1!, {r8, r9, r10, r11}
    .endm
1:
    @ The row's sum line first, before this row's stores join the write
    @ buffer that a line fill waits for.
    ldr r12, [r1]
    block_four
    block_four
    @ The next row: back eight steps, on by the row's steps.
    add r12, sp, #8
    ldmia r12, {r8, r9, r10, r11}
    sub r4, r4, r6, lsl #3
    add r4, r4, r10
    sub r5, r5, r7, lsl #3
    add r5, r5, r11
    add r6, r6, r8
    add r7, r7, r9
    ldmia sp, {r12, lr}
    add r0, r0, lr
    add r1, r1, lr
    subs r12, r12, #1
    str r12, [sp]
    bne 1b
    add sp, sp, #24
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .ltorg
    .size sixbit_tile_block_add_arm, .-sixbit_tile_block_add_arm
    .purgem block_offset
    .purgem block_clamp
    .purgem block_four
)");

void tile_band_add_arm(std::uint32_t* out, std::uint32_t* sum, std::int32_t width, std::int32_t blocks,
                       const std::uint8_t* map, const std::uint32_t* palette, const GridPoint* top,
                       const GridPoint* bottom) {
    const std::int32_t skip = (width - BLOCK) * 4;
    for (std::int32_t i = 0; i < blocks; ++i, out += BLOCK, sum += BLOCK) {
        const TileSteps steps = tile_steps(top + i, bottom + i);
        sixbit_tile_block_add_arm(out, sum, map, palette, &steps, skip);
    }
}

// Bits 8-15 of u depend only on u mod 2^16: stepped shifted up by 16, they
// are the top byte, and one shift picks the column (one instruction a pixel
// fewer than masking it out). Four texels are gathered into a word and
// stored at once where out is on a word boundary: the write buffer takes a
// quarter of the entries that byte stores would give it, so it keeps up.
//   r0 out, r1 texture, r2 pixels left, r3 u << 16, r4 v, r5 du << 16,
//   r6 dv, r7 to r10 four texels.
asm(R"(
    .text
    .align 2
    .global sixbit_texture_span_arm
    .type sixbit_texture_span_arm, %function
sixbit_texture_span_arm:
    push {r4, r5, r6, r7, r8, r9, r10, lr}
    ldr r4, [sp, #32]
    ldr r5, [sp, #36]
    ldr r6, [sp, #40]
    mov r3, r3, lsl #16
    mov r5, r5, lsl #16
    @ The texel's offset into \reg, and the coordinates one pixel on.
    .macro span_offset reg
    and \reg, r4, #0xff00
    orr \reg, \reg, r3, lsr #24
    add r3, r3, r5
    add r4, r4, r6
    .endm
    @ Byte by byte up to a word boundary.
1:
    cmp r2, #0
    ble 9f
    tst r0, #3
    beq 2f
    span_offset r7
    ldrb r7, [r1, r7]
    sub r2, r2, #1
    strb r7, [r0], #1
    b 1b
    @ Four texels a word.
2:
    subs r2, r2, #4
    blt 4f
3:
    span_offset r7
    span_offset r8
    span_offset r9
    span_offset r10
    ldrb r7, [r1, r7]
    ldrb r8, [r1, r8]
    ldrb r9, [r1, r9]
    ldrb r10, [r1, r10]
    orr r7, r7, r8, lsl #8
    orr r7, r7, r9, lsl #16
    orr r7, r7, r10, lsl #24
    str r7, [r0], #4
    subs r2, r2, #4
    bge 3b
    @ The last one to three bytes.
4:
    adds r2, r2, #4
    beq 9f
5:
    span_offset r7
    ldrb r7, [r1, r7]
    subs r2, r2, #1
    strb r7, [r0], #1
    bne 5b
9:
    pop {r4, r5, r6, r7, r8, r9, r10, lr}
    bx lr
    .size sixbit_texture_span_arm, .-sixbit_texture_span_arm
    .purgem span_offset
)");
