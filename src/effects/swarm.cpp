// The particle swarm: attractor path, ball motion and the glows.
// Module-wide: the array of 4096 balls.
#include "effects/swarm.h"

#include <cmath>

#include "core/fatal.h"
#include "kernels/kernels.h"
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

void swarm_render(EffectState state, Bitmap*, Bitmap*, Bitmap* dst, std::int32_t elapsed, std::int32_t) {
    const SwarmParams& p = swarm_params(state);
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
        std::uint32_t* top_left = pixels32(dst) + cy * dst->width + (cx >> 1);
        draw_glow(top_left, dst->width, GLOW_TABLE[b.colour]);
    }
}

void swarm_done(EffectState) {}

void swarm_reset() {
    for (Ball& ball : balls) ball = {0.0f, 0.0f, 0.0f, 0.0f, 0};
}
