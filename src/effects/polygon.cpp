// The polygon renderer: angle tables, meshes, camera transform, near-plane
// clipping and projection, edge tables and perspective-correct spans.
// Owns the module-wide angle tables and the per-polygon scratch.
#include "effects/polygon.h"

#include <cmath>
#include <cstdlib>

#include "core/fatal.h"
#include "kernels/kernels.h"
#include "kernels/numbers/float_steps.h"
#include "kernels/numbers/quotient.h"
#include "kernels/numbers/reciprocal.h"
#include "kernels/numbers/truncate.h"

float sin_table[ANGLE_STEPS];
float cos_table[ANGLE_STEPS];
bool trig_tables_ready = false;
PolygonScratch polygon_scratch;

namespace {

constexpr float NEAR_Z = 8.0f;
// Triangles whose corners all lie nearer than this are not drawn at all.
constexpr float MIN_DRAW_Z = 128.0f;
constexpr float FOCAL_LENGTH = 256.0f;
// Crossing points lie on z = 8, so their projection scale is 256 / 8.
constexpr float NEAR_SCALE = FOCAL_LENGTH / NEAR_Z;

// Integer difference as a float; taken in 64 bits when saturated points (far
// outside the screen) overflow the 32-bit subtraction. The same value either
// way, so the same float; the 32-bit conversion is the shorter library call
// on a CPU without floating point.
float difference(int a, int b) {
    int d;
    if (!__builtin_sub_overflow(a, b, &d)) return static_cast<float>(d);
    return static_cast<float>(static_cast<std::int64_t>(a) - b);
}

void append_point(ScreenPoint point) {
    PolygonScratch& s = polygon_scratch;
    if (s.point_count < MAX_POLYGON_POINTS) s.points[s.point_count++] = point;
}

ScreenPoint project(const CameraVertex& v, const Viewport& viewport) {
    float inverse_z = reciprocal(v.z);
    return {trunc_to_int(v.x * FOCAL_LENGTH * inverse_z + static_cast<float>(viewport.centre_x)),
            trunc_to_int(v.y * FOCAL_LENGTH * inverse_z + static_cast<float>(viewport.centre_y))};
}

int clamp_column(int x, int x_limit) {
    if (x > x_limit - 1) x = x_limit - 1;
    if (x < 0) x = 0;
    return x;
}

// One of Q, S, T as a linear function of the screen offset (sx, sy); the
// constant term already carries the focal length. Its value at both ends of
// every span is per_x sx + per_y sy + constant, in the float steps of
// kernels/numbers/float_steps.h (on a CPU without floating point, faster
// than the float library with the same bits), the slopes unpacked once. Out
// of line on such a CPU, as are the texel's sums below (FLOAT_STEPS_FUNCTION).
// Both ends of a span share the row's term per_y sy.
struct Plane {
    FloatFactor per_x, per_y;
    float constant;
    float row_term(float sy) const { return float_mul(per_y, sy); }
    FLOAT_STEPS_FUNCTION float at(float sx, float row) const {
        return float_add(float_add(float_mul(per_x, sx), row), constant);
    }
};

// d . (a x b) with d = (sx, sy, 256).
Plane cross_plane(float ax, float ay, float az, float bx, float by, float bz) {
    return {float_factor(ay * bz - az * by), float_factor(az * bx - ax * bz), (ax * by - ay * bx) * FOCAL_LENGTH};
}

// The texture's coordinates of the triangle's corners enter every texel as
// 256 (c0 + s c1 + t c2).
FLOAT_STEPS_FUNCTION float texel_coordinate(float c0, const FloatFactor& c1, const FloatFactor& c2, float s, float t,
                                            const FloatFactor& by_256) {
    return float_mul(by_256, float_add(float_add(c0, float_mul(c1, s)), float_mul(c2, t)));
}

struct TextureMapping {
    Plane q, s, t;
    float tu0;
    FloatFactor tu1, tu2;
    float tv0;
    FloatFactor tv1, tv2;
    FloatFactor by_256;

    // Texel coordinates in 8.8 fixed point of the point seen at (sx, sy);
    // false when the view runs along the triangle's plane (Q = 0). 1 / Q is
    // the division's own result (kernels/numbers/reciprocal.h).
    // The row's terms of Q, S and T come from rows(sy).
    struct Rows {
        float q, s, t;
    };
    Rows rows(float sy) const { return {q.row_term(sy), s.row_term(sy), t.row_term(sy)}; }
    bool texel_at(float sx, const Rows& row, int& u, int& v) const {
        float q_value = q.at(sx, row.q);
        if (float_is_zero(q_value)) return false;
        const FloatFactor w = float_factor(reciprocal(q_value));
        float s_value = float_mul(w, s.at(sx, row.s));
        float t_value = float_mul(w, t.at(sx, row.t));
        u = trunc_to_int(texel_coordinate(tu0, tu1, tu2, s_value, t_value, by_256));
        v = trunc_to_int(texel_coordinate(tv0, tv1, tv2, s_value, t_value, by_256));
        return true;
    }
};

// Per-pixel step from a to b over len > 0 pixels, truncated toward zero and
// wrapped like the stepping itself. Saturated ends can make the difference
// overflow 32 bits; only then is it divided in 64 bits (a library call of a
// hundred instructions or so on the ARM9); the 32-bit quotient is a multiply
// there (kernels/numbers/quotient.h).
std::uint32_t span_step(int a, int b, int len) {
    int difference;
    if (__builtin_sub_overflow(b, a, &difference)) {
        return static_cast<std::uint32_t>((static_cast<std::int64_t>(b) - a) / len);
    }
    return static_cast<std::uint32_t>(quotient(difference, len));
}

}  // namespace

void trig_tables_build() {
    // Degrees advance by 360/4096, exact in single precision. The turn uses
    // 3.14, the show's own constant, so the table's full circle is a little
    // short of 2 pi.
    float degrees = 0.0f;
    for (int i = 0; i < ANGLE_STEPS; ++i) {
        double radians = static_cast<double>(degrees * 0.0055555557f) * 3.14;
        sin_table[i] = static_cast<float>(std::sin(radians));
        cos_table[i] = static_cast<float>(std::cos(radians));
        degrees += 0.087890625f;
    }
    trig_tables_ready = true;
}

void rotation_from_angles(int a, int b, int c, Rotation r) {
    float ca = cos_table[a & ANGLE_MASK], sa = sin_table[a & ANGLE_MASK];
    float cb = cos_table[b & ANGLE_MASK], sb = sin_table[b & ANGLE_MASK];
    float cc = cos_table[c & ANGLE_MASK], sc = sin_table[c & ANGLE_MASK];
    r[0][0] = cb * cc;
    r[0][1] = -(cb * sc);
    r[0][2] = sb;
    r[1][0] = ca * sc + sa * sb * cc;
    r[1][1] = ca * cc - sa * sb * sc;
    r[1][2] = -(sa * cb);
    r[2][0] = sa * sc - ca * sb * cc;
    r[2][1] = sa * cc + ca * sb * sc;
    r[2][2] = ca * cb;
}

Mesh* mesh_create(int polygon_count, int vertex_count, float x, float y, float z) {
    Mesh* mesh = alloc_records<Mesh>();
    mesh->vertices = alloc_records<Vertex>(static_cast<std::size_t>(vertex_count));
    mesh->vertex_count = vertex_count;
    mesh->camera_vertices = alloc_records<CameraVertex>(static_cast<std::size_t>(vertex_count));
    mesh->x = x;
    mesh->y = y;
    mesh->z = z;
    mesh->polygon_count = polygon_count;
    mesh->polygons = alloc_records<MeshPolygon>(static_cast<std::size_t>(polygon_count));
    rotation_from_angles(0, 0, 0, mesh->rotation);
    return mesh;
}

void mesh_release(Mesh* mesh) {
    if (mesh == nullptr) return;
    std::free(mesh->vertices);
    std::free(mesh->camera_vertices);
    std::free(mesh->polygons);
    std::free(mesh);
}

void mesh_transform(Mesh* mesh, float camera_x, float camera_y, float camera_z) {
    const Rotation& r = mesh->rotation;
    for (int i = 0; i < mesh->vertex_count; ++i) {
        const Vertex& v = mesh->vertices[i];
        float px = (v.x + mesh->x) - camera_x;
        float py = (v.y + mesh->y) - camera_y;
        float pz = (v.z + mesh->z) - camera_z;
        CameraVertex& out = mesh->camera_vertices[i];
        out.x = r[0][0] * px + r[0][1] * py + r[0][2] * pz;
        out.y = r[1][0] * px + r[1][1] * py + r[1][2] * pz;
        out.z = r[2][0] * px + r[2][1] * py + r[2][2] * pz;
        out.near = out.z < NEAR_Z ? 1 : 0;
    }
}

void edge_clip_project(const CameraVertex& p, const CameraVertex& q, const Viewport& viewport) {
    bool swapped = p.z < q.z;
    const CameraVertex& far = swapped ? q : p;
    const CameraVertex& near = swapped ? p : q;
    if (far.z < NEAR_Z) return;
    if (near.z >= NEAR_Z) {
        append_point(project(p, viewport));
        return;
    }
    float r = (NEAR_Z - far.z) * reciprocal(near.z - far.z);
    ScreenPoint crossing = {
        trunc_to_int((far.x + r * (near.x - far.x)) * NEAR_SCALE + static_cast<float>(viewport.centre_x)),
        trunc_to_int((far.y + r * (near.y - far.y)) * NEAR_SCALE + static_cast<float>(viewport.centre_y))};
    if (!swapped) append_point(project(p, viewport));
    append_point(crossing);
}

void edge_scan(int x0, int y0, int x1, int y1, const Viewport& viewport) {
    PolygonScratch& s = polygon_scratch;
    // Edges running upwards (or flat) bound spans on the left.
    bool upwards = y0 >= y1;
    int* table = upwards ? s.left_edges : s.right_edges;
    int xt = upwards ? x1 : x0, yt = upwards ? y1 : y0;
    int xb = upwards ? x0 : x1, yb = upwards ? y0 : y1;
    int last_row = viewport.height - 1;

    if (yb <= 0 || yt >= last_row) return;
    if (yb > last_row) {
        xb = trunc_to_int(static_cast<float>(xb) -
                          difference(xt, xb) * difference(yb, last_row) * reciprocal(difference(yt, yb)));
        yb = last_row;
    }
    if (yt < 0) {
        xt = trunc_to_int(static_cast<float>(xt) -
                          difference(xb, xt) * static_cast<float>(yt) * reciprocal(difference(yb, yt)));
        yt = 0;
    }

    if (yt < yb) {
        if (yt < s.row_min) s.row_min = yt;
        if (yb > s.row_max) s.row_max = yb;
        float slope = difference(xb, xt) * reciprocal(difference(yb, yt));
        float x = static_cast<float>(xt);
        for (int y = yt; y < yb; ++y) {
            table[y] = clamp_column(trunc_to_int(x), viewport.x_limit);
            x = float_add(x, slope);
        }
        table[yb] = clamp_column(xb, viewport.x_limit);
    } else {
        table[yb] = clamp_column(xt < xb ? xt : xb, viewport.x_limit);
    }
}

void polygon_draw(const MeshPolygon* polygon, const CameraVertex* camera_vertices, const Viewport* viewport) {
    if (viewport->height > MAX_VIEWPORT_ROWS) fatal_error("polygon - viewport higher than 1024 rows");
    if (viewport->height < 1) return;

    CameraVertex v0 = camera_vertices[polygon->i0];
    CameraVertex v1 = camera_vertices[polygon->i1];
    CameraVertex v2 = camera_vertices[polygon->i2];
    if (v0.z < MIN_DRAW_Z && v1.z < MIN_DRAW_Z && v2.z < MIN_DRAW_Z) return;

    PolygonScratch& s = polygon_scratch;
    s.row_min = 4096;
    s.row_max = 0;
    s.point_count = 0;
    edge_clip_project(v0, v1, *viewport);
    edge_clip_project(v1, v2, *viewport);
    edge_clip_project(v2, v0, *viewport);
    if (s.point_count < 3) return;

    // Only triangles whose screen points run clockwise (y grows downwards)
    // face the camera.
    const ScreenPoint* p = s.points;
    float cross = difference(p[1].x, p[0].x) * difference(p[2].y, p[0].y) -
                  difference(p[1].y, p[0].y) * difference(p[2].x, p[0].x);
    if (cross <= 0.0f) return;

    for (int k = 0; k + 1 < s.point_count; ++k) edge_scan(p[k].x, p[k].y, p[k + 1].x, p[k + 1].y, *viewport);
    edge_scan(p[s.point_count - 1].x, p[s.point_count - 1].y, p[0].x, p[0].y, *viewport);

    // The seen point of the triangle's plane is O + s A + t B with s = S / Q
    // and t = T / Q, all three linear in the screen offset.
    float ax = v1.x - v0.x, ay = v1.y - v0.y, az = v1.z - v0.z;
    float bx = v2.x - v0.x, by = v2.y - v0.y, bz = v2.z - v0.z;
    TextureMapping mapping = {
        cross_plane(ax, ay, az, bx, by, bz),
        cross_plane(bx, by, bz, v0.x, v0.y, v0.z),
        cross_plane(v0.x, v0.y, v0.z, ax, ay, az),
        static_cast<float>(polygon->tu0),
        float_factor(static_cast<float>(polygon->tu1)),
        float_factor(static_cast<float>(polygon->tu2)),
        static_cast<float>(polygon->tv0),
        float_factor(static_cast<float>(polygon->tv1)),
        float_factor(static_cast<float>(polygon->tv2)),
        float_factor(256.0f),
    };

    for (int y = s.row_min; y <= s.row_max; ++y) {
        int xl = s.left_edges[y], xr = s.right_edges[y];
        if (xl >= xr) continue;
        int len = xr - xl;
        float sx = static_cast<float>(xl - viewport->centre_x);
        float sy = static_cast<float>(y - viewport->centre_y + 1);
        const TextureMapping::Rows row = mapping.rows(sy);
        int ua, va, ub, vb;
        if (!mapping.texel_at(sx, row, ua, va)) continue;
        if (!mapping.texel_at(sx + static_cast<float>(len), row, ub, vb)) continue;
        std::uint32_t du = span_step(ua, ub, len);
        std::uint32_t dv = span_step(va, vb, len);
        std::uint8_t* out = viewport->pixels + static_cast<std::ptrdiff_t>(y) * viewport->stride + xl;
        texture_span(out, polygon->texture, len, static_cast<std::uint32_t>(ua), static_cast<std::uint32_t>(va), du, dv);
    }
}

void polygon_reset() { polygon_scratch = PolygonScratch{}; }
