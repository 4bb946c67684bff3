// The particle swarm: attractor path, ball motion and the glows.
// Module-wide: the array of 4096 balls, and the cells of the balls drawn in
// a frame before the band form sorts them.
#include "effects/swarm.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/fatal.h"
#include "kernels/kernels.h"
#include "kernels/pixel.h"
#include "kernels/numbers/float_steps.h"
#include "kernels/numbers/reciprocal.h"
#include "kernels/numbers/truncate.h"
#include "pictures/bitmap.h"

Ball balls[MAX_BALLS];

namespace {

// A glow addition (X, R, G, B); the X byte gets the same as blue.
constexpr std::uint32_t glow(std::uint32_t x, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return x | (r << 8) | (g << 16) | (b << 24);
}

// Where the attractor path is centred, in double-width columns and rows.
constexpr float PATH_CENTRE_X = 160.0f;
constexpr float PATH_CENTRE_Y = 64.0f;
// 2 x 3.14 per million microseconds: the show's own turn per second.
constexpr double TURN_PER_MICROSECOND = 6.28e-06;
// The pull where a ball sits exactly on the attractor (it is multiplied by a
// zero distance, so it pulls nothing).
constexpr float PULL_AT_ZERO = 100000.0f;

const SwarmParams& swarm_params(EffectState state) {
    const SwarmParams& params = *reinterpret_cast<const SwarmParams*>(state);
    if (params.count > MAX_BALLS) fatal_error("swarm - count must not exceed 4096");
    return params;
}

// trunc(v) taken as an unsigned 16-bit value, as the drawing test wants it;
// false for a position beyond the int range (or NaN), which stays unseen.
bool ball_cell(float v, int& cell) {
    if (!float_in_int_range(v)) return false;
    cell = trunc_to_int(v) & 0xffff;
    return true;
}

}  // namespace

const std::uint32_t GLOW_TABLE[4][9] = {
    {glow(0, 8, 8, 0), glow(4, 16, 16, 4), glow(0, 8, 8, 0),
     glow(0, 16, 16, 0), glow(24, 32, 32, 24), glow(0, 16, 16, 0),
     glow(0, 8, 8, 0), glow(4, 16, 16, 4), glow(0, 8, 8, 0)},
    {glow(8, 0, 8, 8), glow(16, 0, 16, 16), glow(8, 0, 8, 8),
     glow(16, 0, 16, 16), glow(32, 24, 32, 32), glow(16, 0, 16, 16),
     glow(8, 0, 8, 8), glow(16, 4, 16, 16), glow(8, 0, 8, 8)},
    {glow(8, 8, 0, 8), glow(16, 16, 0, 16), glow(8, 8, 0, 8),
     glow(16, 16, 0, 16), glow(32, 32, 24, 32), glow(16, 16, 0, 16),
     glow(8, 8, 0, 8), glow(16, 16, 4, 16), glow(8, 8, 0, 8)},
    {glow(0, 8, 0, 0), glow(0, 16, 0, 0), glow(0, 8, 0, 0),
     glow(0, 16, 0, 0), glow(24, 32, 24, 24), glow(0, 16, 0, 0),
     glow(0, 8, 0, 0), glow(4, 16, 4, 4), glow(0, 8, 0, 0)},
};

EffectState swarm_init(void* params, Bitmap*, Bitmap*, std::int32_t) {
    const SwarmParams& p = swarm_params(reinterpret_cast<EffectState>(params));
    int group = p.count / 2;
    // Two groups start at two points; within a group the velocities fan out
    // over a 32x32 grid from -1 to almost 1, and runs of four share a colour.
    for (int i = 0; i < group; ++i) {
        float vx = static_cast<float>(i & 31) / 16.0f - 1.0f;
        float vy = static_cast<float>((i >> 5) & 31) / 16.0f - 1.0f;
        int colour = (i >> 2) & 3;
        balls[i] = {100.0f, 20.0f, vx, vy, colour};
        balls[group + i] = {210.0f, 60.0f, vx, vy, colour};
    }
    return reinterpret_cast<EffectState>(params);
}

namespace {

// Moves every ball one frame on and hands each ball that is to be drawn to
// draw(column, row, colour): its glow's top left pixel in dst, which the
// glow's 3x3 pixels fit inside. Nothing is drawn without a truecolor dst.
template <class Draw>
FLOAT_STEPS_FUNCTION void move_balls(const SwarmParams& p, std::int32_t elapsed, const Bitmap* dst, Draw draw) {
    float time = static_cast<float>(elapsed);
    float attractor_x =
        p.radius_x * static_cast<float>(std::sin(p.rate_x * static_cast<double>(time) * TURN_PER_MICROSECOND)) +
        PATH_CENTRE_X;
    float attractor_y =
        p.radius_y * static_cast<float>(std::cos(p.rate_y * static_cast<double>(time) * TURN_PER_MICROSECOND)) +
        PATH_CENTRE_Y;

    bool drawing = dst != nullptr && dst->depth == DEPTH_TRUECOLOR;
    int column_limit = drawing ? 2 * (dst->width - 3) : 0;
    int row_limit = drawing ? dst->height - 2 : 0;

    // The float steps of kernels/numbers/float_steps.h: plain float
    // operations, or the target's fast paths with the same bits.
    const FloatFactor inertia = float_factor(p.inertia);
    const FloatFactor damping = float_factor(p.damping);
    for (int i = 0; i < p.count; ++i) {
        Ball& b = balls[i];
        float dx = float_sub(attractor_x, b.x);
        float dy = float_sub(attractor_y, b.y);
        float q = float_mul(inertia, float_add(float_square(dx), float_square(dy)));
        float pull = float_is_zero(q) ? PULL_AT_ZERO : reciprocal(q);
        const FloatFactor pulling = float_factor(pull);
        b.vx = float_mul(damping, float_add(b.vx, float_mul(pulling, dx)));
        b.vy = float_mul(damping, float_add(b.vy, float_mul(pulling, dy)));
        b.x = float_add(b.x, b.vx);
        b.y = float_add(b.y, b.vy);

        if (!drawing) continue;
        int cx, cy;
        if (!ball_cell(b.x, cx) || !ball_cell(b.y, cy)) continue;
        // Unsigned cells: a ball left of or above the picture is not drawn.
        if (cx >= column_limit || cy >= row_limit) continue;
        draw(cx >> 1, cy, b.colour);
    }
}

// The glows of a frame drawn band by band. A glow only adds, and clamped
// adds give the same sum in any order, so band by band gives every pixel the
// value that ball by ball does. Each drawn ball is a cell: its glow's top
// left pixel offset << 3, bit 2 set when its top row is its band's last row,
// and its colour. Cells are sorted by the band of their top rows, and within
// a band the whole ones (top row among the band's first six) come before the
// split ones, which reach into the next band.
constexpr std::int32_t MAX_GLOW_BANDS = 128;
struct GlowRows {
    std::uint32_t* pixels;
    std::int32_t width;
    // Cells of band k: whole ones from starts[2k], split ones from
    // starts[2k + 1], up to starts[2k + 2].
    std::uint16_t starts[2 * MAX_GLOW_BANDS + 1];
    std::uint32_t cells[MAX_BALLS];
};
// The frame's cells in ball order with their sort keys, before the sort.
std::uint32_t drawn_cells[MAX_BALLS];
std::uint16_t drawn_keys[MAX_BALLS];

// Glow rows [from, to) of a split cell, each pixel added on its own.
void split_rows(std::uint32_t* pixels, std::int32_t width, std::uint32_t cell, int from, int to) {
    const std::uint32_t* additions = GLOW_TABLE[cell & 3];
    std::uint32_t* p = pixels + (cell >> 3) + static_cast<std::ptrdiff_t>(from) * width;
    for (int r = from; r < to; ++r, p += width) {
        p[0] = pixel_add_clamped(p[0], additions[3 * r]);
        p[1] = pixel_add_clamped(p[1], additions[3 * r + 1]);
        p[2] = pixel_add_clamped(p[2], additions[3 * r + 2]);
    }
}

// The glows that reach rows [first, end), whole bands from a band's first
// row in order down the picture (the last may end early, at the picture's
// last row): the bottom rows of the split cells of the band above the first,
// then band by band the whole cells and the split ones, these whole where the
// next band is in the range too, else their top rows. A split cell with bit
// 2 set starts on its band's last row (one row in it), otherwise on the row
// before (two rows).
void swarm_rows(BandPass& pass, std::int32_t first, std::int32_t end) {
    const GlowRows& g = band_data<GlowRows>(pass);
    const std::int32_t first_band = first / BAND_ROWS;
    if (first_band > 0) {
        for (int i = g.starts[2 * first_band - 1]; i < g.starts[2 * first_band]; ++i) {
            const std::uint32_t cell = g.cells[i];
            split_rows(g.pixels, g.width, cell, (cell & 4) != 0 ? 1 : 2, 3);
        }
    }
    for (std::int32_t band = first_band; band * BAND_ROWS < end; ++band) {
        for (int i = g.starts[2 * band]; i < g.starts[2 * band + 1]; ++i) {
            const std::uint32_t cell = g.cells[i];
            draw_glow(g.pixels + (cell >> 3), g.width, GLOW_TABLE[cell & 3]);
        }
        const bool next_in_range = (band + 1) * BAND_ROWS < end;
        for (int i = g.starts[2 * band + 1]; i < g.starts[2 * band + 2]; ++i) {
            const std::uint32_t cell = g.cells[i];
            if (next_in_range) {
                draw_glow(g.pixels + (cell >> 3), g.width, GLOW_TABLE[cell & 3]);
            } else {
                split_rows(g.pixels, g.width, cell, 0, (cell & 4) != 0 ? 1 : 2);
            }
        }
    }
}

}  // namespace

void swarm_render(EffectState state, Bitmap*, Bitmap*, Bitmap* dst, std::int32_t elapsed, std::int32_t) {
    move_balls(swarm_params(state), elapsed, dst, [dst](int column, int row, int colour) {
        draw_glow(pixels32(dst) + row * dst->width + column, dst->width, GLOW_TABLE[colour]);
    });
}

bool swarm_begin(EffectState state, Bitmap*, Bitmap*, Bitmap* dst, std::int32_t elapsed, std::int32_t,
                 BandPass* pass) {
    const SwarmParams& p = swarm_params(state);
    const bool drawing = dst != nullptr && dst->depth == DEPTH_TRUECOLOR;
    if (!drawing) {
        move_balls(p, elapsed, dst, [](int, int, int) {});
        return true;
    }
    // A cell must hold the offset, and the bands must fit the table.
    if (dst->height > MAX_GLOW_BANDS * BAND_ROWS ||
        static_cast<std::int64_t>(dst->width) * dst->height > (std::int64_t{1} << 29)) {
        return false;
    }
    GlowRows* g = start_band_data<GlowRows>(pass);
    // Two sort keys a band, for the bands the picture has.
    const int keys = 2 * ((dst->height + BAND_ROWS - 1) / BAND_ROWS);
    std::uint16_t counts[2 * MAX_GLOW_BANDS];
    std::fill(counts, counts + keys, std::uint16_t{0});
    int drawn = 0;
    const std::int32_t width = dst->width;
    move_balls(p, elapsed, dst, [&](int column, int row, int colour) {
        const int phase = row % BAND_ROWS;
        const std::uint32_t split = phase >= BAND_ROWS - 2 ? 1 : 0;
        const std::uint16_t key = static_cast<std::uint16_t>(2 * (row / BAND_ROWS) + split);
        drawn_cells[drawn] = static_cast<std::uint32_t>(row * width + column) << 3 |
                             (phase == BAND_ROWS - 1 ? 4u : 0u) | static_cast<std::uint32_t>(colour & 3);
        drawn_keys[drawn++] = key;
        counts[key] += 1;
    });
    g->pixels = pixels32(dst);
    g->width = width;
    g->starts[0] = 0;
    for (int k = 0; k < keys; ++k) g->starts[k + 1] = static_cast<std::uint16_t>(g->starts[k] + counts[k]);
    std::uint16_t next[2 * MAX_GLOW_BANDS];
    std::copy(g->starts, g->starts + keys, next);
    for (int i = 0; i < drawn; ++i) g->cells[next[drawn_keys[i]]++] = drawn_cells[i];
    pass->rows = swarm_rows;
    pass->height = dst->height;
    return true;
}

void swarm_done(EffectState) {}

void swarm_reset() {
    for (Ball& ball : balls) ball = {0.0f, 0.0f, 0.0f, 0.0f, 0};
}
