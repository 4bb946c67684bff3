// The 3D plane, its fire texture animated by the fire process.
// Module-wide: the plane's sparkle states, the previous camera waypoint and
// the current plane mesh.
#include "effects/plane3d.h"

#include <cstring>

#include "core/fatal.h"
#include "effects/fire.h"
#include "effects/polygon.h"
#include "kernels/kernels.h"
#include "kernels/numbers/truncate.h"
#include "pictures/bitmap.h"

namespace {

constexpr std::uint32_t SPARKLE_POSITION_START = 7;
constexpr std::uint32_t SPARKLE_VALUE_START = 76;

constexpr int TEXTURE_SIZE = 256;
constexpr int TEXTURE_PIXELS = TEXTURE_SIZE * TEXTURE_SIZE;
constexpr std::uint32_t TEXTURE_INDEX_MASK = TEXTURE_PIXELS - 1;
constexpr float PLANE_HALF_SIZE = 3000.0f;

std::uint32_t sparkle_position = SPARKLE_POSITION_START;
std::uint32_t sparkle_value = SPARKLE_VALUE_START;
// The camera of the entry before; the first entry of a run starts at the origin.
CameraPose previous_waypoint = {0.0f, 0.0f, 0.0f, 0, 0, 0};
Mesh* plane_mesh = nullptr;

// The slanted brush: three pixels from the brush's column on its row and the
// row below, and the three ending at its column on the row above.
constexpr int BRUSH_OFFSETS[9] = {0, 1, 2, 256, 257, 258, -256, -257, -258};

void check_texture(const Bitmap* texture) {
    if (texture == nullptr || texture->width != TEXTURE_SIZE || texture->height != TEXTURE_SIZE ||
        texture->depth != DEPTH_CLUT) {
        fatal_error("water check bitmaps");
    }
}

void animate_fire(std::uint8_t* p) {
    int sparkles = static_cast<int>(sparkle_position & 255) + 200;
    for (int i = 0; i < sparkles; ++i) {
        sparkle_position = lfsr_step(sparkle_position);
        sparkle_value = lfsr_step(sparkle_value);
        p[sparkle_position] = static_cast<std::uint8_t>(sparkle_value & 255);
    }
    for (Drop& drop : drops) {
        std::uint32_t q = drop_advance(drop, TEXTURE_SIZE);
        for (int offset : BRUSH_OFFSETS) p[(q + static_cast<std::uint32_t>(offset)) & TEXTURE_INDEX_MASK] = 255;
    }
    rise_blur(p, p, TEXTURE_SIZE, TEXTURE_SIZE);
}

void build_plane_mesh(const Bitmap* texture) {
    mesh_release(plane_mesh);
    plane_mesh = mesh_create(2, 4, 0.0f, 0.0f, 0.0f);
    Vertex* v = plane_mesh->vertices;
    v[0] = {-PLANE_HALF_SIZE, -PLANE_HALF_SIZE, 0.0f};
    v[1] = {PLANE_HALF_SIZE, -PLANE_HALF_SIZE, 0.0f};
    v[2] = {PLANE_HALF_SIZE, PLANE_HALF_SIZE, 0.0f};
    v[3] = {-PLANE_HALF_SIZE, PLANE_HALF_SIZE, 0.0f};
    const std::uint8_t* texels = pixels8(texture);
    plane_mesh->polygons[0] = {0, 1, 2, texels, texture->palette, 0, 0, 255, 0, 255, 255};
    plane_mesh->polygons[1] = {0, 2, 3, texels, texture->palette, 0, 0, 255, 255, 0, 255};
}

}  // namespace

CameraPose camera_pose(const CameraWaypoint& to, float t) {
    const CameraPose& from = previous_waypoint;
    auto angle = [t](int from_angle, float to_angle) {
        float start = static_cast<float>(from_angle);
        return trunc_to_int(start + t * (to_angle - start));
    };
    return {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), from.z + t * (to.z - from.z),
            angle(from.rot_x, to.rot_x),  angle(from.rot_y, to.rot_y),  angle(from.rot_z, to.rot_z)};
}

EffectState plane3d_init(void* params, Bitmap* src1, Bitmap*, std::int32_t) {
    check_texture(src1);
    // Built at the show's start-up; 8192 double-precision sines and
    // cosines are far too slow for one frame on a CPU without floating point.
    if (!trig_tables_ready) trig_tables_build();
    // Index 0 is the background the renderer leaves; it shows entry 1's colour.
    src1->palette[0] = src1->palette[1];
    build_plane_mesh(src1);
    for (Drop& drop : drops) {
        drop.countdown = lfsr_rand() & 191;
        drop.x = lfsr_rand() & 255;
        drop.y = lfsr_rand() & 0xff00;
        drop.dx = (lfsr_rand() & 15) - 8;
        drop.dy = (lfsr_rand() & 15) * 256 - 2048;
    }
    return reinterpret_cast<EffectState>(params);
}

void plane3d_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed,
                    std::int32_t duration) {
    const CameraWaypoint& waypoint = *reinterpret_cast<const CameraWaypoint*>(state);
    check_texture(src1);
    // The renderer writes palette indices, one byte per pixel, into at most
    // 1024 rows.
    if (dst == nullptr || dst->depth != DEPTH_CLUT) fatal_error("water dest pic must be 8bit");
    if (dst->height > MAX_VIEWPORT_ROWS) fatal_error("water dest pic higher than 1024 rows");

    float t = static_cast<float>(elapsed * (1.0 / duration));
    std::uint8_t* texels = pixels8(src1);
    animate_fire(texels);

    Viewport viewport = {dst->width + 1, dst->height, dst->width / 2, dst->height / 2, dst->width, pixels8(dst)};
    std::memcpy(dst->palette, src1->palette, 256 * sizeof(std::uint32_t));
    zero_bytes(pixels8(dst), dst->width * dst->height);

    CameraPose pose = camera_pose(waypoint, t);
    rotation_from_angles(pose.rot_x, pose.rot_y, pose.rot_z, plane_mesh->rotation);
    mesh_transform(plane_mesh, pose.x, pose.y, pose.z);
    for (int k = 0; k < plane_mesh->polygon_count; ++k) {
        MeshPolygon& polygon = plane_mesh->polygons[k];
        polygon.texture = texels;
        polygon.palette = src1->palette;
        polygon_draw(&polygon, plane_mesh->camera_vertices, &viewport);
    }
}

void plane3d_done(EffectState state) {
    mesh_release(plane_mesh);
    plane_mesh = nullptr;
    const CameraWaypoint& waypoint = *reinterpret_cast<const CameraWaypoint*>(state);
    previous_waypoint = {waypoint.x,
                         waypoint.y,
                         waypoint.z,
                         trunc_to_int(waypoint.rot_x),
                         trunc_to_int(waypoint.rot_y),
                         trunc_to_int(waypoint.rot_z)};
}

void plane3d_reset() {
    fire_reset();
    polygon_reset();
    mesh_release(plane_mesh);
    plane_mesh = nullptr;
    sparkle_position = SPARKLE_POSITION_START;
    sparkle_value = SPARKLE_VALUE_START;
    previous_waypoint = {0.0f, 0.0f, 0.0f, 0, 0, 0};
}
