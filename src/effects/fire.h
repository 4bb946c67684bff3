// The fire process shared by the 3D plane and the rain: the 16-bit
// shift-register generator and the eight wandering drops; the rising 2x2
// blur that makes what they paint climb and fade is a kernel.
// Module-wide: the generator's state and the drops.
#pragma once

#include <cstdint>

// A wandering brush. y is in rows times the row length, so x + y is the pixel
// index of the brush.
struct Drop {
    int countdown;
    int x, y;
    int dx, dy;
};
constexpr int DROP_COUNT = 8;
extern Drop drops[DROP_COUNT];

// x^16 + x^14 + x^13 + x^11 + 1: every non-zero state recurs after 65535 steps.
inline std::uint32_t lfsr_step(std::uint32_t state) {
    std::uint32_t feedback = ((state >> 15) ^ (state >> 13) ^ (state >> 12) ^ (state >> 10)) & 1u;
    return ((state << 1) | feedback) & 0xffffu;
}
// Advances the shared generator (47 at program start) and returns its state.
int lfsr_rand();
// Puts the shared generator back to its program-start state.
void lfsr_reset();
// The generator and the drops back to program start.
void fire_reset();

// Drop positions and countdowns step without bound; only their low 16 bits
// are ever used, so they wrap instead of overflowing.
inline int wrapping_add(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// One frame of a drop on a picture whose rows are `row_length` pixels: counts
// down and, at zero, takes a new countdown and heading from the generator;
// then moves. Returns where the brush goes this frame, (x + y) & 0xffff from
// before the move.
std::uint32_t drop_advance(Drop& drop, int row_length);

// The rising 2x2 blur that the fire process runs over its picture each
// frame is the kernel rise_blur (kernels/kernels.h).
