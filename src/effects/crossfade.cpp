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

namespace {

// A CopyXfade frame: the block, its rows' start in both sources, the two
// weighted palettes and whether one of them is all zero.
struct CrossfadeRows {
    const std::uint8_t* s1;  // the block's top left pixel in each source
    const std::uint8_t* s2;
    std::int32_t source_width;
    std::uint32_t* d;  // the destination's first pixel
    std::int32_t dest_width;
    CopyBlock block;
    bool only_first;
    bool only_second;
    std::uint32_t weighted1[256];
    std::uint32_t weighted2[256];
};

// The frame's checks and values; false when it draws nothing.
bool crossfade_frame(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                     std::int32_t duration, CrossfadeRows* x) {
    const WeightedCopyParams& params = *reinterpret_cast<const WeightedCopyParams*>(state);
    const float t = copy_time(elapsed, duration);
    const float weight = copy_weight(params, t, elapsed);
    // Checked before clipping, so it also fires when the block would be empty.
    if (src1->width != src2->width || src1->height != src2->height) {
        fatal_error("CopyXfade - both sources have to be of the same size");
    }
    CopyBlock& block = x->block;
    if (!copy_rectangle(params.rectangle, t, src1->width, src1->height, dst->width, dst->height, &block)) {
        return false;
    }
    if (src1->depth == DEPTH_CLUT && dst->depth == DEPTH_CLUT) {
        fatal_error("Copytrans: 8bit to 8bit not possible");
    } else if (src1->depth == DEPTH_TRUECOLOR && dst->depth == DEPTH_TRUECOLOR) {
        fatal_error("Copytrans:TRUE to TRUE not possible");
    } else if (src1->depth == DEPTH_TRUECOLOR && dst->depth == DEPTH_CLUT) {
        fatal_error("Copytrans: Truecolor to 8bit CLUT not possible");
    } else if (src1->depth != DEPTH_CLUT || dst->depth != DEPTH_TRUECOLOR) {
        return false;
    }
    // src2 is read with src1's layout and through its own palette, so it has
    // to be a CLUT picture too.
    if (src2->depth != DEPTH_CLUT) fatal_error("CopyXfade - both sources have to be 8bit CLUT pics");

    // Built on every call, even at weight 0 or 1. Per component the two
    // scaled values add up to at most 63, so the sum with the destination
    // stays below 128 per byte and the clamped add applies.
    scale_palette(src1->palette, weight, x->weighted1);
    scale_palette(src2->palette, 1.0f - weight, x->weighted2);

    if (block.w <= 0 || block.h <= 0) return false;
    x->source_width = src1->width;
    const std::ptrdiff_t source_start = static_cast<std::ptrdiff_t>(block.sy) * src1->width + block.sx;
    x->s1 = pixels8(src1) + source_start;
    x->s2 = pixels8(src2) + source_start;
    x->dest_width = dst->width;
    x->d = pixels32(dst);
    // A weight of 0 or 1 (or one near enough to scale every byte to 0)
    // leaves one table all zero; its picture then adds nothing and is not
    // read. More than half of the show's crossfaded pixels are such.
    x->only_second = all_zero(x->weighted1);
    x->only_first = !x->only_second && all_zero(x->weighted2);
    return true;
}

// The block's rows in [first, end).
void crossfade_rows(const CrossfadeRows& x, std::int32_t first, std::int32_t end) {
    const CopyBlock& b = x.block;
    std::int32_t top, bottom;
    if (!block_rows_within(b, first, end, &top, &bottom)) return;
    const std::ptrdiff_t source = static_cast<std::ptrdiff_t>(top - b.dy) * x.source_width;
    const std::uint8_t* s1 = x.s1 + source;
    const std::uint8_t* s2 = x.s2 + source;
    std::uint32_t* d = x.d + static_cast<std::ptrdiff_t>(top) * x.dest_width + b.dx;
    if (x.only_first || x.only_second) {
        const std::uint8_t* s = x.only_first ? s1 : s2;
        const std::uint32_t* table = x.only_first ? x.weighted1 : x.weighted2;
        for (std::int32_t y = top; y < bottom; ++y, s += x.source_width, d += x.dest_width) {
            add_colour_row(s, d, b.w, table);
        }
        return;
    }
    for (std::int32_t y = top; y < bottom; ++y) {
        mix_row(s1, s2, d, b.w, x.weighted1, x.weighted2);
        s1 += x.source_width;
        s2 += x.source_width;
        d += x.dest_width;
    }
}

void crossfade_band(BandPass& pass, std::int32_t first, std::int32_t end) {
    crossfade_rows(band_data<CrossfadeRows>(pass), first, end);
}

}  // namespace

void CopyXfade_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                      std::int32_t duration) {
    CrossfadeRows x;
    if (crossfade_frame(state, src1, src2, dst, elapsed, duration, &x)) {
        crossfade_rows(x, 0, x.block.dy + x.block.h);
    }
}

bool CopyXfade_begin(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                     std::int32_t duration, BandPass* pass) {
    CrossfadeRows* x = start_band_data<CrossfadeRows>(pass);
    if (!crossfade_frame(state, src1, src2, dst, elapsed, duration, x)) return true;
    pass->rows = crossfade_band;
    pass->top = x->block.dy;
    pass->height = x->block.dy + x->block.h;
    return true;
}

void CopyXfade_done(EffectState) {}
