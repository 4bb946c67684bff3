// The 3D plane and the fire process it shares with the rain.
// Module-wide: the shared generator, the plane's sparkle states, the eight
// drops, the previous camera waypoint and the current plane mesh.
#include "effects/plane3d.h"

#include <cstring>

#include "core/fatal.h"
#include "effects/polygon.h"
#include "effects/truncate.h"
#include "pictures/bitmap.h"

Drop drops[DROP_COUNT];

namespace {

constexpr std::uint32_t GENERATOR_START = 47;
constexpr std::uint32_t SPARKLE_POSITION_START = 7;
constexpr std::uint32_t SPARKLE_VALUE_START = 76;

constexpr int TEXTURE_SIZE = 256;
constexpr int TEXTURE_PIXELS = TEXTURE_SIZE * TEXTURE_SIZE;
constexpr std::uint32_t TEXTURE_INDEX_MASK = TEXTURE_PIXELS - 1;
constexpr float PLANE_HALF_SIZE = 3000.0f;

std::uint32_t generator_state = GENERATOR_START;
std::uint32_t sparkle_position = SPARKLE_POSITION_START;
std::uint32_t sparkle_value = SPARKLE_VALUE_START;
// The camera of the entry before; the first entry of a run starts at the origin.
CameraPose previous_waypoint = {0.0f, 0.0f, 0.0f, 0, 0, 0};
Mesh* plane_mesh = nullptr;

// The slanted brush: three pixels from the brush's column on its row and the
// row below, and the three ending at its column on the row above.
constexpr int BRUSH_OFFSETS[9] = {0, 1, 2, 256, 257, 258, -256, -257, -258};

// Drop positions and countdowns step without bound; only their low 16 bits
// are ever used, so they wrap instead of overflowing.
int wrapping_add(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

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
        drop.countdown = wrapping_add(drop.countdown, -1);
        std::uint32_t q = static_cast<std::uint32_t>(wrapping_add(drop.x, drop.y)) & 0xffffu;
        if (drop.countdown == 0) {
            drop.countdown = (lfsr_rand() & 31) + 7;
            drop.dx = (lfsr_rand() & 15) - 8;
            drop.dy = (lfsr_rand() & 15) * 256 - 2048;
        }
        for (int offset : BRUSH_OFFSETS) p[(q + static_cast<std::uint32_t>(offset)) & TEXTURE_INDEX_MASK] = 255;
        drop.x = wrapping_add(drop.x, drop.dx);
        drop.y = wrapping_add(drop.y, drop.dy);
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

int lfsr_rand() {
    generator_state = lfsr_step(generator_state);
    return static_cast<int>(generator_state);
}

void lfsr_reset() { generator_state = GENERATOR_START; }

namespace {

// Eight pixels at a time, summed in 16-bit lanes (the compiler's generic
// vectors: SIMD where the target has it, plain code where it has not).
typedef std::uint8_t Bytes8 __attribute__((vector_size(8)));
typedef std::uint16_t Words8 __attribute__((vector_size(16)));

Words8 widen(const std::uint8_t* p) {
    Bytes8 bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return __builtin_convertvector(bytes, Words8);
}

}  // namespace

void rise_blur(const std::uint8_t* src, std::uint8_t* dst, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    std::memset(dst, 0, w);
    // A row is worked in chunks. Each chunk of the row itself is copied out,
    // with the pixel to its left, before the chunk is written, so src and dst
    // may be the same buffer; the row below is not written until later.
    constexpr int CHUNK = 256;
    std::uint8_t here[CHUNK + 1];
    for (int k = 1; k <= height - 2; ++k) {
        const std::uint8_t* row = src + static_cast<std::size_t>(k) * w;
        const std::uint8_t* next_row = row + w;
        std::uint8_t* dst_row = dst + static_cast<std::size_t>(k) * w;
        // The pixel after the row below is the first of the row after it;
        // past the end of the picture it reads as 0.
        unsigned after = k + 2 < height ? next_row[w] : 0u;
        std::uint8_t left = 0;
        for (int j0 = 0; j0 < width; j0 += CHUNK) {
            int n = width - j0 < CHUNK ? width - j0 : CHUNK;
            bool last_chunk = j0 + n == width;
            here[0] = left;
            std::memcpy(here + 1, row + j0, static_cast<std::size_t>(n));
            left = here[n];
            const std::uint8_t* below = next_row + j0;
            std::uint8_t* out = dst_row + j0;
            // here[j] is the pixel left of column j0 + j, below[j] the one under it.
            int j = 0;
            for (int vector_end = last_chunk ? n - 1 : n; j + 8 <= vector_end; j += 8) {
                Words8 sum = widen(here + j) + widen(below + j) + widen(here + j + 1) + widen(below + j + 1);
                Bytes8 result = __builtin_convertvector(sum >> 2, Bytes8);
                std::memcpy(out + j, &result, sizeof result);
            }
            for (; j < n; ++j) {
                unsigned below_right = last_chunk && j == n - 1 ? after : below[j + 1];
                out[j] = static_cast<std::uint8_t>((here[j] + below[j] + here[j + 1] + below_right) >> 2);
            }
            // The first pixel of a row leaves out its left neighbour and the
            // pixel below it: two of the four terms.
            if (j0 == 0) out[0] = static_cast<std::uint8_t>((here[1] + (width > 1 ? below[1] : after)) >> 2);
        }
    }
    std::memset(dst + static_cast<std::size_t>(height - 1) * w, 0, w);
}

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
    trig_tables_build();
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
    std::memset(dst->pixels, 0, static_cast<std::size_t>(dst->width) * static_cast<std::size_t>(dst->height));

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
    lfsr_reset();
    sparkle_position = SPARKLE_POSITION_START;
    sparkle_value = SPARKLE_VALUE_START;
    previous_waypoint = {0.0f, 0.0f, 0.0f, 0, 0, 0};
}
