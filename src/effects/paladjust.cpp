// Palette fade. One float evaluation per frame gives an integer factor out
// of 256; the palette loop is then integer multiply-and-shift only.
#include "effects/paladjust.h"

#include "core/fatal.h"

namespace {

// trunc(level * 256) worked out in double precision and kept in its low 16
// bits: level 1.0 gives 256, 0.8 gives 204. A product that is negative, not
// a number or beyond 32 bits gives 0 rather than an undefined conversion; the
// show's levels all lie in 0..1.
std::uint32_t level_factor(float level) {
    double product = static_cast<double>(level) * 256.0;
    if (!(product >= 0.0 && product < 4294967296.0)) return 0;
    return static_cast<std::uint32_t>(product) & 0xffff;
}

}  // namespace

EffectState paladjust_init(void* params, Bitmap*, Bitmap*, std::int32_t) {
    return reinterpret_cast<EffectState>(params);
}

void paladjust_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap*, std::int32_t elapsed,
                      std::int32_t duration) {
    const PaladjustParams& params = *reinterpret_cast<const PaladjustParams*>(state);
    if (src1->depth != DEPTH_CLUT) fatal_error("paladjust: you may only use this with clut pics");
    float t = static_cast<float>(elapsed) * (1.0f / static_cast<float>(duration));
    if (t > 1.0f) {
        t = 1.0f;
    } else if (!(t >= 0.0f)) {  // below 0, or not a number
        t = 0.0f;
    }
    const float level = params.from_level + t * (params.to_level - params.from_level);
    const std::uint32_t factor = level_factor(level);
    // Every byte of every entry, the zero byte included, always from the
    // loaded colours, so fades on the same picture never build on each other.
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t loaded = src1->base_palette[i];
        std::uint32_t faded = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            faded |= ((((loaded >> shift) & 0xff) * factor >> 8) & 0xff) << shift;
        }
        src1->palette[i] = faded;
    }
}

void paladjust_done(EffectState) {}

// Only a palette changes, at the start; the pass has no rows.
bool paladjust_begin(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                     std::int32_t duration, BandPass*) {
    paladjust_render(state, src1, src2, dst, elapsed, duration);
    return true;
}
