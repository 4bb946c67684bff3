// Crossfade scrollers. The weight is applied to the two palettes once per
// frame, so a pixel costs two index reads, two table reads, the sum and the
// clamped add onto the destination.
#include "effects/crossfade.h"

#include <cstddef>

#include "core/fatal.h"
#include "core/target.h"
#include "effects/copy.h"
#include "effects/pixel.h"

void mix_row_grouped(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d, std::int32_t width,
                     const std::uint32_t* weighted1, const std::uint32_t* weighted2) {
    constexpr std::int32_t GROUP = 16;
    std::int32_t x = 0;
    for (; x + GROUP <= width; x += GROUP) {
        std::uint32_t mix[GROUP];
        for (std::int32_t k = 0; k < GROUP; ++k) mix[k] = weighted1[s1[x + k]] + weighted2[s2[x + k]];
        for (std::int32_t k = 0; k < GROUP; ++k) d[x + k] = pixel_add_clamped(d[x + k], mix[k]);
    }
    for (; x < width; ++x) d[x] = pixel_add_clamped(d[x], weighted1[s1[x]] + weighted2[s2[x]]);
}

#if defined(__SSE2__)
void mix_row_sse2(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d, std::int32_t width,
                  const std::uint32_t* weighted1, const std::uint32_t* weighted2) {
    auto mix_four = [weighted1, weighted2](const std::uint8_t* a, const std::uint8_t* b, std::uint32_t* out4) {
        const __m128i mix = _mm_setr_epi32(static_cast<int>(weighted1[a[0]] + weighted2[b[0]]),
                                           static_cast<int>(weighted1[a[1]] + weighted2[b[1]]),
                                           static_cast<int>(weighted1[a[2]] + weighted2[b[2]]),
                                           static_cast<int>(weighted1[a[3]] + weighted2[b[3]]));
        __m128i* out = reinterpret_cast<__m128i*>(out4);
        _mm_storeu_si128(out, pixels_add_clamped(_mm_loadu_si128(out), mix));
    };
    // As in the palette add: where both pictures are blank (index 0) and
    // blank adds nothing, sixteen pixels need only the clamp.
    const bool blank_adds_nothing = weighted1[0] == 0 && weighted2[0] == 0;
    const __m128i zero = _mm_setzero_si128();
    std::int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i indices = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s1 + x)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s2 + x)));
        if (blank_adds_nothing && _mm_movemask_epi8(_mm_cmpeq_epi8(indices, zero)) == 0xffff) {
            clamp_sixteen_pixels(d + x);
        } else {
            for (std::int32_t k = 0; k < 16; k += 4) mix_four(s1 + x + k, s2 + x + k, d + x + k);
        }
    }
    for (; x + 4 <= width; x += 4) mix_four(s1 + x, s2 + x, d + x);
    for (; x < width; ++x) d[x] = pixel_add_clamped(d[x], weighted1[s1[x]] + weighted2[s2[x]]);
}
#endif

// Out of line, so that the ARM9 keeps the five pointers in registers, and
// unrolled four times for the loop overhead.
__attribute__((noinline)) void mix_row_by_pixels(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d,
                                                 std::int32_t width, const std::uint32_t* weighted1,
                                                 const std::uint32_t* weighted2) {
#pragma GCC unroll 4
    for (std::int32_t x = 0; x < width; ++x) d[x] = pixel_add_clamped(d[x], weighted1[s1[x]] + weighted2[s2[x]]);
}

#if defined(TARGET_ARM_ROWS)
void mix_row_arm(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d, std::int32_t width,
                 const std::uint32_t* weighted1, const std::uint32_t* weighted2) {
    // Four pixels a loop: LDM reads four destination words, each gets its
    // two table words and pixel_add_clamped's steps, and one STM writes the
    // four back. Word additions wrap, so adding the two table words to the
    // destination one after the other gives their sum's result.
    const std::int32_t whole = width & ~3;
    if (whole > 0) {
        const std::uint32_t* const end = d + whole;
#define SIXBIT_MIX_PIXEL(r)                              \
    "ldrb r8, [%[s1]], #1\n\t"                           \
    "ldr r8, [%[weighted1], r8, lsl #2]\n\t"             \
    "add " r ", " r ", r8\n\t"                           \
    "ldrb r8, [%[s2]], #1\n\t"                           \
    "ldr r8, [%[weighted2], r8, lsl #2]\n\t"             \
    "add " r ", " r ", r8\n\t"                           \
    "and r8, " r ", %[overflow]\n\t"                     \
    "sub r8, r8, r8, lsr #6\n\t"                         \
    "orr " r ", " r ", r8\n\t"                           \
    "and " r ", " r ", %[components]\n\t"
        asm volatile(
            "1:\n\t"
            "ldmia %[d], {r4, r5, r6, r7}\n\t"
            SIXBIT_MIX_PIXEL("r4") SIXBIT_MIX_PIXEL("r5") SIXBIT_MIX_PIXEL("r6") SIXBIT_MIX_PIXEL("r7")
            "stmia %[d]!, {r4, r5, r6, r7}\n\t"
            "cmp %[d], %[end]\n\t"
            "bne 1b"
            : [s1] "+r"(s1), [s2] "+r"(s2), [d] "+r"(d)
            : [weighted1] "r"(weighted1), [weighted2] "r"(weighted2), [overflow] "r"(OVERFLOW_MASK),
              [components] "r"(COMPONENT_MASK), [end] "r"(end)
            : "r4", "r5", "r6", "r7", "r8", "cc", "memory");
#undef SIXBIT_MIX_PIXEL
    }
    for (std::int32_t x = whole; x < width; ++x) {
        *d = pixel_add_clamped(*d, weighted1[*s1++] + weighted2[*s2++]);
        ++d;
    }
}
#endif

namespace {

bool all_zero(const std::uint32_t* table) {
    std::uint32_t any = 0;
    for (int i = 0; i < 256; ++i) any |= table[i];
    return any == 0;
}

}  // namespace

EffectState CopyXfade_init(void* params, Bitmap*, Bitmap*, std::int32_t) {
    return reinterpret_cast<EffectState>(params);
}

void CopyXfade_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                      std::int32_t duration) {
    const WeightedCopyParams& params = *reinterpret_cast<const WeightedCopyParams*>(state);
    const float t = copy_time(elapsed, duration);
    const float weight = copy_weight(params, t, elapsed);
    // Checked before clipping, so it also fires when the block would be empty.
    if (src1->width != src2->width || src1->height != src2->height) {
        fatal_error("CopyXfade - both sources have to be of the same size");
    }
    CopyBlock block;
    if (!copy_rectangle(params.rectangle, t, src1->width, src1->height, dst->width, dst->height, &block)) return;
    if (src1->depth == DEPTH_CLUT && dst->depth == DEPTH_CLUT) {
        fatal_error("Copytrans: 8bit to 8bit not possible");
    } else if (src1->depth == DEPTH_TRUECOLOR && dst->depth == DEPTH_TRUECOLOR) {
        fatal_error("Copytrans:TRUE to TRUE not possible");
    } else if (src1->depth == DEPTH_TRUECOLOR && dst->depth == DEPTH_CLUT) {
        fatal_error("Copytrans: Truecolor to 8bit CLUT not possible");
    } else if (src1->depth != DEPTH_CLUT || dst->depth != DEPTH_TRUECOLOR) {
        return;
    }
    // src2 is read with src1's layout and through its own palette, so it has
    // to be a CLUT picture too.
    if (src2->depth != DEPTH_CLUT) fatal_error("CopyXfade - both sources have to be 8bit CLUT pics");

    // Built on every call, even at weight 0 or 1. Per component the two
    // scaled values add up to at most 63, so the sum with the destination
    // stays below 128 per byte and the clamped add applies.
    std::uint32_t weighted1[256];
    std::uint32_t weighted2[256];
    scale_palette(src1->palette, weight, weighted1);
    scale_palette(src2->palette, 1.0f - weight, weighted2);

    if (block.w <= 0 || block.h <= 0) return;
    const std::int32_t source_width = src1->width;
    const std::int32_t dest_width = dst->width;
    const std::ptrdiff_t source_start = static_cast<std::ptrdiff_t>(block.sy) * source_width + block.sx;
    const std::uint8_t* s1 = pixels8(src1) + source_start;
    const std::uint8_t* s2 = pixels8(src2) + source_start;
    std::uint32_t* d = pixels32(dst) + static_cast<std::ptrdiff_t>(block.dy) * dest_width + block.dx;
    // A weight of 0 or 1 (or one near enough to scale every byte to 0)
    // leaves one table all zero; its picture then adds nothing and is not
    // read. More than half of the show's crossfaded pixels are such.
    const bool only_second = all_zero(weighted1);
    const bool only_first = !only_second && all_zero(weighted2);
    if (only_first || only_second) {
        const std::uint8_t* s = only_first ? s1 : s2;
        const std::uint32_t* table = only_first ? weighted1 : weighted2;
        for (std::int32_t y = 0; y < block.h; ++y, s += source_width, d += dest_width) {
            add_colour_row(s, d, block.w, table);
        }
        return;
    }
    for (std::int32_t y = 0; y < block.h; ++y) {
#if defined(__SSE2__)
        mix_row_sse2(s1, s2, d, block.w, weighted1, weighted2);
#elif defined(TARGET_ARM_ROWS)
        mix_row_arm(s1, s2, d, block.w, weighted1, weighted2);
#else
        if constexpr (TARGET_HAS_SIMD) {
            mix_row_grouped(s1, s2, d, block.w, weighted1, weighted2);
        } else {
            mix_row_by_pixels(s1, s2, d, block.w, weighted1, weighted2);
        }
#endif
        s1 += source_width;
        s2 += source_width;
        d += dest_width;
    }
}

void CopyXfade_done(EffectState) {}
