// The particle swarm: up to 4096 glowing balls pulled toward an attractor on
// a Lissajous path, each added as a 3x3 glow onto a truecolor picture.
// Module-wide: the ball array, which keeps its contents from run to run.
#pragma once

#include <cstdint>

#include "core/effect.h"

struct Bitmap;

// Parameter record: the attractor's path (amplitudes in double-width columns
// and rows, rates in turns per second), the damping of every velocity per
// frame, the divisor of the pull, and the number of balls.
struct SwarmParams {
    float radius_x;
    float radius_y;
    float rate_x;
    float rate_y;
    float damping;
    float inertia;
    int count;
};

// x runs over twice the picture width (a ball is drawn at column x / 2).
struct Ball {
    float x, y;
    float vx, vy;
    int colour;  // 0 yellow, 1 cyan, 2 magenta, 3 red
};
constexpr int MAX_BALLS = 4096;
extern Ball balls[MAX_BALLS];

// Additions of one glow by colour, row by row: corner, top middle, corner;
// left middle, centre, right middle; corner, bottom middle, corner. The
// kernel draw_glow adds one onto a picture.
extern const std::uint32_t GLOW_TABLE[4][9];

// State: the SwarmParams. A count above 4096 ends through fatal_error.
EffectState swarm_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void swarm_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                  std::int32_t duration);
bool swarm_begin(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration, BandPass* pass);
void swarm_done(EffectState state);

// Empties the ball array, as at program start.
void swarm_reset();
