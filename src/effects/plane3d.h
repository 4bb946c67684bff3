// The 3D plane: a square plane in perspective, textured with a fire picture
// that is animated in place every frame, seen by a camera gliding from the
// previous entry's waypoint to this entry's. The fire itself is the fire
// process of effects/fire.h.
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

// The camera of a frame at t (0..1) between the previous waypoint and `to`.
CameraPose camera_pose(const CameraWaypoint& to, float t);

// src1: the 256x256 fire texture (depth 8); dst: a depth-8 picture at most
// 1024 rows high. The state is the CameraWaypoint itself.
EffectState plane3d_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void plane3d_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                    std::int32_t duration);
void plane3d_done(EffectState state);

// Puts the plane's module-wide state back to program start: sparkle states,
// previous waypoint at the origin, no mesh, the fire process and the
// renderer's scratch.
void plane3d_reset();
