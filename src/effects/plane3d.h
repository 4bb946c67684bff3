// The 3D plane: a square plane in perspective, textured with a fire picture
// that is animated in place every frame, seen by a camera gliding from the
// previous entry's waypoint to this entry's. Also the fire process shared with
// the rain: the 16-bit random generator, the eight drops and the rising blur.
#pragma once

#include <cstdint>

#include "core/effect.h"

struct Bitmap;

// Parameter record of one 3D plane entry: camera position and its rotations
// about x, y and z in 4096ths of a turn.
struct CameraWaypoint {
    float x, y, z;
    float rot_x, rot_y, rot_z;
};

// Where the camera stands in a frame: position and whole angles.
struct CameraPose {
    float x, y, z;
    int rot_x, rot_y, rot_z;
};

// A wandering brush of the fire process. y is in rows times the row length,
// so x + y is the pixel index of the brush.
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

// One pass of the rising 2x2 blur over a depth-8 picture; src and dst may be
// the same buffer. The first and last rows become 0.
void rise_blur(const std::uint8_t* src, std::uint8_t* dst, int width, int height);

// The camera of a frame at t (0..1) between the previous waypoint and `to`.
CameraPose camera_pose(const CameraWaypoint& to, float t);

// src1: the 256x256 fire texture (depth 8); dst: a depth-8 picture at most
// 1024 rows high. The state is the CameraWaypoint itself.
EffectState plane3d_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void plane3d_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                    std::int32_t duration);
void plane3d_done(EffectState state);

// Puts the plane's module-wide state back to program start: sparkle states,
// previous waypoint at the origin, and the shared generator.
void plane3d_reset();
