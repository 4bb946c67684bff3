// The polygon renderer behind the 3D plane: angle tables, meshes of textured
// triangles, the camera transform, near-plane clipping, projection with a
// focal length of 256 and perspective-correct spans into an 8-bit picture.
// Module-wide: the two angle tables and the per-polygon scratch (point list
// and edge tables), so drawing is not reentrant.
#pragma once

#include <cstdint>

// Angles are ints in 4096ths of a turn, masked with 4095 before lookup.
constexpr int ANGLE_STEPS = 4096;
constexpr int ANGLE_MASK = ANGLE_STEPS - 1;

extern float sin_table[ANGLE_STEPS];
extern float cos_table[ANGLE_STEPS];
extern bool trig_tables_ready;  // true once both are built

// Fills both tables; must run before any rotation is built. They hold the
// same values every time, so a show builds them once, at start-up.
void trig_tables_build();

struct Vertex {
    float x, y, z;
};

// A vertex in camera space; `near` is 1 when it lies in front of z = 8.
struct CameraVertex {
    float x, y, z;
    int near;
};

// A textured triangle: vertex indices, a 256x256 texture of palette indices
// (256 bytes per row), the texture's palette (carried, not used for drawing)
// and texel coordinates per corner.
struct MeshPolygon {
    int i0, i1, i2;
    const std::uint8_t* texture;
    const std::uint32_t* palette;
    int tu0, tv0;
    int tu1, tv1;
    int tu2, tv2;
};

using Rotation = float[3][3];

struct Mesh {
    Vertex* vertices;
    int vertex_count;
    CameraVertex* camera_vertices;
    float x, y, z;  // position, added to every vertex
    int polygon_count;
    MeshPolygon* polygons;
    Rotation rotation;
};

// Where a frame is drawn, filled from the destination picture each frame:
// x_limit = width + 1, centre = size / 2, stride in bytes per row.
struct Viewport {
    int x_limit;
    int height;
    int centre_x;
    int centre_y;
    int stride;
    std::uint8_t* pixels;
};

// The edge tables index rows, so no viewport may be taller than this.
constexpr int MAX_VIEWPORT_ROWS = 1024;
constexpr int MAX_POLYGON_POINTS = 6;

struct ScreenPoint {
    int x, y;
};

// Scratch of one polygon_draw, reused by every polygon.
struct PolygonScratch {
    ScreenPoint points[MAX_POLYGON_POINTS];
    int point_count;
    int left_edges[MAX_VIEWPORT_ROWS];
    int right_edges[MAX_VIEWPORT_ROWS];
    int row_min;
    int row_max;
};
extern PolygonScratch polygon_scratch;
// Clears the scratch, as at program start. The angle tables stay: they hold
// what any rebuild would put there.
void polygon_reset();

// R = Rx(a) Ry(b) Rz(c).
void rotation_from_angles(int a, int b, int c, Rotation r);

// A mesh with room for the given counts (arrays left for the caller to fill),
// at the given position and with the identity rotation.
Mesh* mesh_create(int polygon_count, int vertex_count, float x, float y, float z);
void mesh_release(Mesh* mesh);

// Fills the camera vertices: R ((vertex + position) - camera).
void mesh_transform(Mesh* mesh, float camera_x, float camera_y, float camera_z);

// Draws one triangle of a transformed mesh. Ends through fatal_error when the
// viewport is taller than the edge tables.
void polygon_draw(const MeshPolygon* polygon, const CameraVertex* camera_vertices, const Viewport* viewport);

// The steps of polygon_draw, open for tests: clip the edge p-q against
// z = 8 and append its screen points; enter one screen edge into the tables.
void edge_clip_project(const CameraVertex& p, const CameraVertex& q, const Viewport& viewport);
void edge_scan(int x0, int y0, int x1, int y1, const Viewport& viewport);
