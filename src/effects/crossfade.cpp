// Crossfade scrollers. The weight is applied to the two palettes once per
// frame, so a pixel costs two index reads, two table reads, the sum and the
// clamped add onto the destination.
#include "effects/crossfade.h"

#include <cstddef>

#include "core/fatal.h"
#include "effects/copy.h"
#include "kernels/kernels.h"
#include "kernels/numbers/palette_scale.h"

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
        mix_row(s1, s2, d, block.w, weighted1, weighted2);
        s1 += source_width;
        s2 += source_width;
        d += dest_width;
    }
}

void CopyXfade_done(EffectState) {}
