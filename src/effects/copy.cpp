// Copy operators, the rectangle clipping and the weight function.
#include "effects/copy.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/fatal.h"
#include "kernels/kernels.h"
#include "kernels/numbers/palette_scale.h"
#include "kernels/pixel.h"

namespace {

// Offsets are kept within +-2^40 so that any float a record holds (even an
// infinite or absurd move) gives a defined whole number; the corners are then
// worked out in 64 bits, where nothing can overflow. Within the range of a
// 32-bit integer this is the plain truncation toward zero.
constexpr std::int64_t OFFSET_LIMIT = std::int64_t{1} << 40;

std::int64_t move_offset(float t, float move) {
    float v = t * move;  // single precision
    if (v >= static_cast<float>(OFFSET_LIMIT)) return OFFSET_LIMIT;
    if (v <= -static_cast<float>(OFFSET_LIMIT)) return -OFFSET_LIMIT;
    if (v != v) return 0;  // not a number
    return static_cast<std::int64_t>(v);
}

// One sine term of the weight: sin(e * frequency * 6.2831853e-6) in double
// precision, e being the elapsed microseconds as a float, narrowed to float.
float weight_wave(std::int32_t elapsed, float frequency) {
    double e = static_cast<double>(static_cast<float>(elapsed));
    return static_cast<float>(std::sin(e * static_cast<double>(frequency) * 6.2831853e-6));
}

// Walks the block row by row, left to right, applying put(destination, source)
// to every pixel. The row skips are the pictures' widths.
template <class Source, class Dest, class Put>
void walk_block(const Source* source, std::int32_t source_width, Dest* dest, std::int32_t dest_width,
                const CopyBlock& block, Put put) {
    if (block.w <= 0 || block.h <= 0) return;
    const Source* s = source + static_cast<std::ptrdiff_t>(block.sy) * source_width + block.sx;
    Dest* d = dest + static_cast<std::ptrdiff_t>(block.dy) * dest_width + block.dx;
    for (std::int32_t y = 0; y < block.h; ++y) {
        for (std::int32_t x = 0; x < block.w; ++x) put(d[x], s[x]);
        s += source_width;
        d += dest_width;
    }
}

// Clamped addition of palette colours onto the block's rows within
// [first, end), a row at a time.
void add_colours(const Bitmap* source, Bitmap* dest, const CopyBlock& block, const std::uint32_t* table,
                 std::int32_t first, std::int32_t end) {
    if (block.w <= 0) return;
    std::int32_t top, bottom;
    if (!block_rows_within(block, first, end, &top, &bottom)) return;
    const std::uint8_t* s =
        pixels8(source) + static_cast<std::ptrdiff_t>(block.sy + top - block.dy) * source->width + block.sx;
    std::uint32_t* d = pixels32(dest) + static_cast<std::ptrdiff_t>(top) * dest->width + block.dx;
    for (std::int32_t y = top; y < bottom; ++y) {
        add_colour_row(s, d, block.w, table);
        s += source->width;
        d += dest->width;
    }
}

const CopyParams& params_of(EffectState state) { return *reinterpret_cast<const CopyParams*>(state); }
const WeightedCopyParams& weighted_params_of(EffectState state) {
    return *reinterpret_cast<const WeightedCopyParams*>(state);
}

}  // namespace

bool block_rows_within(const CopyBlock& block, std::int32_t first, std::int32_t end, std::int32_t* top,
                       std::int32_t* bottom) {
    *top = std::max(first, block.dy);
    *bottom = std::min(end, block.dy + block.h);
    return *top < *bottom;
}

float copy_time(std::int32_t elapsed, std::int32_t duration) {
    return static_cast<float>(elapsed) * (1.0f / static_cast<float>(duration));
}

bool copy_rectangle(const CopyParams& p, float t, std::int32_t src_width, std::int32_t src_height,
                    std::int32_t dst_width, std::int32_t dst_height, CopyBlock* block) {
    const std::int64_t ox_s = move_offset(t, p.src_move_x);
    const std::int64_t oy_s = move_offset(t, p.src_move_y);
    const std::int64_t ox_d = move_offset(t, p.dst_move_x);
    const std::int64_t oy_d = move_offset(t, p.dst_move_y);
    std::int64_t sx0 = p.src_x0 + ox_s, sx1 = p.src_x1 + ox_s;
    std::int64_t sy0 = p.src_y0 + oy_s, sy1 = p.src_y1 + oy_s;
    std::int64_t dx0 = p.dst_x0 + ox_d, dx1 = p.dst_x1 + ox_d;
    std::int64_t dy0 = p.dst_y0 + oy_d, dy1 = p.dst_y1 + oy_d;

    // A corner left of or above its picture pushes the other corner along.
    if (sx0 < 0) { dx0 -= sx0; sx0 = 0; }
    if (sy0 < 0) { dy0 -= sy0; sy0 = 0; }
    if (dx0 < 0) { sx0 -= dx0; dx0 = 0; }
    if (dy0 < 0) { sy0 -= dy0; dy0 = 0; }
    if (sx1 >= src_width) sx1 = src_width - 1;
    if (sy1 >= src_height) sy1 = src_height - 1;
    if (dx1 >= dst_width) dx1 = dst_width - 1;
    if (dy1 >= dst_height) dy1 = dst_height - 1;

    // The smaller rectangle decides; both are anchored at their top left corners.
    const std::int64_t w = std::min(sx1 - sx0, dx1 - dx0) + 1;
    const std::int64_t h = std::min(sy1 - sy0, dy1 - dy0) + 1;
    if (w < 0 || h < 0) return false;
    // With w and h at least 0 every corner lies within 0..size, so it fits.
    *block = CopyBlock{static_cast<std::int32_t>(sx0), static_cast<std::int32_t>(sy0),
                       static_cast<std::int32_t>(dx0), static_cast<std::int32_t>(dy0),
                       static_cast<std::int32_t>(w),   static_cast<std::int32_t>(h)};
    return true;
}

float copy_weight(const WeightedCopyParams& p, float t, std::int32_t elapsed) {
    float weight = p.weight_start + t * p.weight_change;
    weight = weight + p.wave1_amplitude * weight_wave(elapsed, p.wave1_frequency);
    weight = weight + p.wave2_amplitude * weight_wave(elapsed, p.wave2_frequency);
    if (weight > 1.0f) {
        weight = 1.0f;
    } else if (!(weight >= 0.0f)) {  // below 0, or not a number
        weight = 0.0f;
    }
    return weight;
}

EffectState CopyCon_init(void* params, Bitmap*, Bitmap*, std::int32_t) {
    return reinterpret_cast<EffectState>(params);
}
void CopyCon_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed,
                    std::int32_t duration) {
    const float t = copy_time(elapsed, duration);
    CopyBlock block;
    if (!copy_rectangle(params_of(state), t, src1->width, src1->height, dst->width, dst->height, &block)) return;
    if (src1->depth == DEPTH_TRUECOLOR && dst->depth == DEPTH_TRUECOLOR) {
        walk_block(pixels32(src1), src1->width, pixels32(dst), dst->width, block,
                   [](std::uint32_t& d, std::uint32_t s) { d = s; });
    } else if (src1->depth == DEPTH_CLUT && dst->depth == DEPTH_TRUECOLOR) {
        const std::uint32_t* palette = src1->palette;
        walk_block(pixels8(src1), src1->width, pixels32(dst), dst->width, block,
                   [palette](std::uint32_t& d, std::uint8_t s) { d = palette[s]; });
    } else if (src1->depth == DEPTH_CLUT && dst->depth == DEPTH_CLUT) {
        walk_block(pixels8(src1), src1->width, pixels8(dst), dst->width, block,
                   [](std::uint8_t& d, std::uint8_t s) { d = s; });
    } else if (src1->depth == DEPTH_TRUECOLOR && dst->depth == DEPTH_CLUT) {
        fatal_error("CopyCon: Truecolor to 8bit CLUT not possible");
    }
}
void CopyCon_done(EffectState) {}

EffectState Copyadd_init(void* params, Bitmap*, Bitmap*, std::int32_t) {
    return reinterpret_cast<EffectState>(params);
}
void Copyadd_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed,
                    std::int32_t duration) {
    const float t = copy_time(elapsed, duration);
    CopyBlock block;
    if (!copy_rectangle(params_of(state), t, src1->width, src1->height, dst->width, dst->height, &block)) return;
    if (src1->depth == DEPTH_TRUECOLOR && dst->depth == DEPTH_TRUECOLOR) {
        walk_block(pixels32(src1), src1->width, pixels32(dst), dst->width, block,
                   [](std::uint32_t& d, std::uint32_t s) { d = pixel_add_clamped(d, s); });
    } else if (src1->depth == DEPTH_CLUT && dst->depth == DEPTH_TRUECOLOR) {
        add_colours(src1, dst, block, src1->palette, block.dy, block.dy + block.h);
    } else if (src1->depth == DEPTH_CLUT && dst->depth == DEPTH_CLUT) {
        // Indices cannot be added: between CLUT pictures this is a plain copy.
        walk_block(pixels8(src1), src1->width, pixels8(dst), dst->width, block,
                   [](std::uint8_t& d, std::uint8_t s) { d = s; });
    } else if (src1->depth == DEPTH_TRUECOLOR && dst->depth == DEPTH_CLUT) {
        fatal_error("Copyadd: Truecolor to 8bit CLUT not possible");
    }
}
void Copyadd_done(EffectState) {}

EffectState Copytrans_init(void* params, Bitmap*, Bitmap*, std::int32_t) {
    return reinterpret_cast<EffectState>(params);
}

namespace {

// A Copytrans frame: the pictures, the block and the palette table (scaled
// for this frame unless the weight is whole).
struct ColourRows {
    const Bitmap* source;
    Bitmap* dest;
    CopyBlock block;
    const std::uint32_t* table;
    std::uint32_t scaled[256];
};

// The frame's checks and values; false when it draws nothing.
bool copytrans_frame(EffectState state, Bitmap* src1, Bitmap* dst, std::int32_t elapsed, std::int32_t duration,
                     ColourRows* c) {
    const WeightedCopyParams& params = weighted_params_of(state);
    const float t = copy_time(elapsed, duration);
    const float weight = copy_weight(params, t, elapsed);
    if (!copy_rectangle(params.rectangle, t, src1->width, src1->height, dst->width, dst->height, &c->block)) {
        return false;
    }
    if (src1->depth == DEPTH_TRUECOLOR && dst->depth == DEPTH_TRUECOLOR) {
        fatal_error("Copytrans:TRUE to TRUE not possible");
    } else if (src1->depth == DEPTH_TRUECOLOR && dst->depth == DEPTH_CLUT) {
        fatal_error("Copytrans: Truecolor to 8bit CLUT not possible");
    } else if (src1->depth == DEPTH_CLUT && dst->depth == DEPTH_CLUT) {
        fatal_error("Copytrans: 8bit to 8bit not possible");
    } else if (src1->depth != DEPTH_CLUT || dst->depth != DEPTH_TRUECOLOR) {
        return false;
    }
    // At full weight the working palette is the table; otherwise it is
    // scaled once for this frame.
    c->table = src1->palette;
    if (weight != 1.0f) {
        scale_palette(src1->palette, weight, c->scaled);
        c->table = c->scaled;
    }
    if (c->block.w <= 0 || c->block.h <= 0) return false;
    c->source = src1;
    c->dest = dst;
    return true;
}

void copytrans_band(BandPass& pass, std::int32_t first, std::int32_t end) {
    const ColourRows& c = band_data<ColourRows>(pass);
    add_colours(c.source, c.dest, c.block, c.table, first, end);
}

}  // namespace

void Copytrans_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed,
                      std::int32_t duration) {
    ColourRows c;
    if (copytrans_frame(state, src1, dst, elapsed, duration, &c)) {
        add_colours(src1, dst, c.block, c.table, c.block.dy, c.block.dy + c.block.h);
    }
}

bool Copytrans_begin(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed,
                     std::int32_t duration, BandPass* pass) {
    ColourRows* c = start_band_data<ColourRows>(pass);
    if (!copytrans_frame(state, src1, dst, elapsed, duration, c)) return true;
    pass->rows = copytrans_band;
    pass->top = c->block.dy;
    pass->height = c->block.dy + c->block.h;
    return true;
}
void Copytrans_done(EffectState) {}
