// The polygon renderer: angle tables, rotation, transform, clipping, edge
// tables and the texture mapping of a square seen head-on.
#include "effects/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/test_support.h"

namespace {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 128;
constexpr std::uint8_t UNTOUCHED = 0xee;

// A 160x128 destination (or any size) held in a vector, with its viewport.
struct Canvas {
    int width, height;
    std::vector<std::uint8_t> pixels;
    Viewport viewport;
    Canvas(int w = WIDTH, int h = HEIGHT)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), UNTOUCHED),
          viewport{w + 1, h, w / 2, h / 2, w, pixels.data()} {}
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    int changed() const {
        int n = 0;
        for (std::uint8_t p : pixels) n += p != UNTOUCHED;
        return n;
    }
};

// Texel (u, v) holds a value that differs from its neighbours and from
// UNTOUCHED, so a misplaced texel shows.
std::uint8_t texel_value(int u, int v) { return static_cast<std::uint8_t>((u * 7 + v * 13) % 229); }

std::vector<std::uint8_t> patterned_texture() {
    std::vector<std::uint8_t> texture(256 * 256);
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) texture[static_cast<std::size_t>(v * 256 + u)] = texel_value(u, v);
    }
    return texture;
}

CameraVertex at(float x, float y, float z) { return {x, y, z, z < 8.0f ? 1 : 0}; }

MeshPolygon triangle(const std::uint8_t* texture) { return {0, 1, 2, texture, nullptr, 0, 0, 64, 0, 64, 64}; }

class PolygonTest : public ::testing::Test {
protected:
    void SetUp() override { trig_tables_build(); }
    std::vector<std::uint8_t> texture = patterned_texture();
};

TEST_F(PolygonTest, AngleTablesUseTheShowsHalfTurnOf314) {
    // Quarter turns land on exact degrees, so the radians are 3.14 times
    // 0.25, 0.5, 1 and 1.5.
    struct Case {
        int index;
        double radians;
    } cases[] = {{0, 0.0}, {512, 0.785}, {1024, 1.57}, {2048, 3.14}, {3072, 4.71}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(sin_table[c.index], static_cast<float>(std::sin(c.radians)));
        EXPECT_EQ(cos_table[c.index], static_cast<float>(std::cos(c.radians)));
    }
    // Half a turn is not quite pi: its sine is not zero.
    EXPECT_FLOAT_EQ(sin_table[2048], 0.0015926529f);
}

TEST_F(PolygonTest, RotationIsRxTimesRyTimesRz) {
    const int a = 300, b = 700, c = 1900;
    auto rx = [](int k, double m[3][3]) {
        double cs = cos_table[k], sn = sin_table[k];
        double r[3][3] = {{1, 0, 0}, {0, cs, -sn}, {0, sn, cs}};
        for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = r[i / 3][i % 3];
    };
    auto ry = [](int k, double m[3][3]) {
        double cs = cos_table[k], sn = sin_table[k];
        double r[3][3] = {{cs, 0, sn}, {0, 1, 0}, {-sn, 0, cs}};
        for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = r[i / 3][i % 3];
    };
    auto rz = [](int k, double m[3][3]) {
        double cs = cos_table[k], sn = sin_table[k];
        double r[3][3] = {{cs, -sn, 0}, {sn, cs, 0}, {0, 0, 1}};
        for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = r[i / 3][i % 3];
    };
    auto multiply = [](double p[3][3], double q[3][3], double out[3][3]) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out[i][j] = p[i][0] * q[0][j] + p[i][1] * q[1][j] + p[i][2] * q[2][j];
    };
    double mx[3][3], my[3][3], mz[3][3], xy[3][3], xyz[3][3];
    rx(a, mx);
    ry(b, my);
    rz(c, mz);
    multiply(mx, my, xy);
    multiply(xy, mz, xyz);

    Rotation r;
    rotation_from_angles(a, b, c, r);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r[i][j], xyz[i][j], 1e-6) << i << "," << j;

    // Angles are taken modulo a full table turn.
    Rotation wrapped;
    rotation_from_angles(a + 4096, b - 4096, c + 8192, wrapped);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(wrapped[i][j], r[i][j]);
}

TEST_F(PolygonTest, NewMeshHasIdentityRotationAndTransformSubtractsTheCamera) {
    Mesh* mesh = mesh_create(1, 2, 10.0f, 20.0f, 30.0f);
    mesh->vertices[0] = {1.0f, 2.0f, 3.0f};
    mesh->vertices[1] = {0.0f, 0.0f, -20.0f};
    mesh_transform(mesh, 5.0f, 5.0f, 5.0f);
    const CameraVertex& v = mesh->camera_vertices[0];
    EXPECT_EQ(v.x, 6.0f);
    EXPECT_EQ(v.y, 17.0f);
    EXPECT_EQ(v.z, 28.0f);
    EXPECT_EQ(v.near, 0);
    EXPECT_EQ(mesh->camera_vertices[1].z, 5.0f);
    EXPECT_EQ(mesh->camera_vertices[1].near, 1);
    mesh_release(mesh);
    mesh_release(nullptr);
}

TEST_F(PolygonTest, TrianglesThatAreTooNearOrFaceAwayDrawNothing) {
    struct Case {
        const char* name;
        CameraVertex v[3];
    } cases[] = {
        {"all nearer than 128, in front of the near plane", {at(-50, -50, 100), at(50, -50, 120), at(50, 50, 127)}},
        {"all nearer than 128, some behind", {at(-50, -50, 2), at(50, -50, 127.9f), at(50, 50, -40)}},
        {"counter-clockwise on screen", {at(-64, -64, 256), at(64, 64, 256), at(64, -64, 256)}},
        {"collinear on screen", {at(-64, -64, 256), at(0, 0, 256), at(64, 64, 256)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        MeshPolygon polygon = triangle(texture.data());
        polygon_draw(&polygon, c.v, &canvas.viewport);
        EXPECT_EQ(canvas.changed(), 0);
    }
}

TEST_F(PolygonTest, VerticesBehindTheNearPlaneAreReplacedByCrossingPoints) {
    struct Case {
        const char* name;
        CameraVertex v[3];
        int points;
    } cases[] = {
        {"all in front", {at(-64, -64, 256), at(64, -64, 256), at(64, 64, 256)}, 3},
        {"one behind", {at(-64, -64, 256), at(64, -64, 256), at(64, 64, 4)}, 4},
        {"two behind", {at(-64, -64, 256), at(64, -64, -10), at(64, 64, 4)}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        MeshPolygon polygon = triangle(texture.data());
        polygon_draw(&polygon, c.v, &canvas.viewport);
        EXPECT_EQ(polygon_scratch.point_count, c.points);
    }
}

TEST_F(PolygonTest, CrossingPointLiesOnZ8ScaledBy32) {
    // From (0, 0, 256) in front to (80, 16, 0) behind, the edge crosses z = 8
    // at r = (8 - 256) / (0 - 256) = 0.96875 of the way: (77.5, 15.5), which
    // projects with 256 / 8 to (2480 + 80, 496 + 64).
    Canvas canvas;
    polygon_scratch.point_count = 0;
    edge_clip_project(at(0, 0, 256), at(80, 16, 0), canvas.viewport);
    ASSERT_EQ(polygon_scratch.point_count, 2);
    EXPECT_EQ(polygon_scratch.points[0].x, 80);
    EXPECT_EQ(polygon_scratch.points[0].y, 64);
    EXPECT_EQ(polygon_scratch.points[1].x, 2560);
    EXPECT_EQ(polygon_scratch.points[1].y, 560);
    // The same edge walked from behind contributes only the crossing point.
    polygon_scratch.point_count = 0;
    edge_clip_project(at(80, 16, 0), at(0, 0, 256), canvas.viewport);
    ASSERT_EQ(polygon_scratch.point_count, 1);
    EXPECT_EQ(polygon_scratch.points[0].x, 2560);
    EXPECT_EQ(polygon_scratch.points[0].y, 560);
}

// A square of 64x64 units at z = 256, one unit per pixel, centred on the
// view: its corners project to (48, 32), (112, 32), (112, 96), (48, 96).
// Worked out by hand from the mapping (Q, S and T are exact here): every
// pixel (x, y) of the square shows texel (x - 48 + tu0, y - 31 + tv0); the
// row's texel is one row lower because rows are sampled at y - centre + 1.
// Triangle 1 covers columns y + 16 .. 111 of rows 32..95, triangle 2 columns
// 48 .. y + 15 of rows 32..96; row 96 comes from triangle 2 alone.
TEST_F(PolygonTest, SquareSeenHeadOnShowsEachTexelWhereTheMappingPutsIt) {
    struct Case {
        int tu0, tv0;
    } cases[] = {{0, 0}, {250, -10}};  // the second wraps in both directions
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first texel " << c.tu0 << "," << c.tv0);
        Mesh* mesh = mesh_create(2, 4, 0.0f, 0.0f, 0.0f);
        mesh->vertices[0] = {-32, -32, 256};
        mesh->vertices[1] = {32, -32, 256};
        mesh->vertices[2] = {32, 32, 256};
        mesh->vertices[3] = {-32, 32, 256};
        mesh->polygons[0] = {0, 1, 2, texture.data(), nullptr, c.tu0, c.tv0, 64, 0, 64, 64};
        mesh->polygons[1] = {0, 2, 3, texture.data(), nullptr, c.tu0, c.tv0, 64, 64, 0, 64};
        mesh_transform(mesh, 0.0f, 0.0f, 0.0f);
        Canvas canvas;
        for (int k = 0; k < 2; ++k) polygon_draw(&mesh->polygons[k], mesh->camera_vertices, &canvas.viewport);
        mesh_release(mesh);

        int mismatches = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                bool inside = x >= 48 && x <= 111 && y >= 32 && y <= 96;
                int u = (x - 48 + c.tu0) & 255, v = (y - 31 + c.tv0) & 255;
                std::uint8_t expected = inside ? texel_value(u, v) : UNTOUCHED;
                if (canvas.at(x, y) != expected && ++mismatches <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(canvas.at(x, y)) << ", expected "
                                  << int(expected);
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
        // A few of them spelled out.
        EXPECT_EQ(canvas.at(48, 32), texel_value(c.tu0 & 255, (1 + c.tv0) & 255));
        EXPECT_EQ(canvas.at(60, 40), texel_value((12 + c.tu0) & 255, (9 + c.tv0) & 255));
        EXPECT_EQ(canvas.at(111, 96), texel_value((63 + c.tu0) & 255, (65 + c.tv0) & 255));
    }
}

TEST_F(PolygonTest, NothingIsWrittenOutsideTheViewport) {
    // The viewport sits inside a larger canvas with a guard band all round;
    // triangles far larger than the view, also crossing the near plane, must
    // leave the band alone.
    constexpr int GUARD = 40;
    Canvas canvas(WIDTH + 2 * GUARD, HEIGHT + 2 * GUARD);
    Viewport view = {WIDTH + 1, HEIGHT, WIDTH / 2, HEIGHT / 2, canvas.width,
                     canvas.pixels.data() + GUARD * canvas.width + GUARD};
    CameraVertex triangles[][3] = {
        {at(-5000, -5000, 300), at(5000, -5000, 300), at(5000, 5000, 300)},
        {at(-5000, -5000, 300), at(5000, 5000, 300), at(-5000, 5000, 300)},
        {at(-900, -700, 200), at(900, -300, 2), at(100, 800, -50)},
        {at(-300, 200, 129), at(700, -900, 5000), at(800, 900, 130)},
    };
    for (auto& v : triangles) {
        MeshPolygon polygon = triangle(texture.data());
        polygon_draw(&polygon, v, &view);
    }
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            bool inside = x >= GUARD && x < GUARD + WIDTH && y >= GUARD && y < GUARD + HEIGHT;
            if (!inside) {
                ASSERT_EQ(canvas.at(x, y), UNTOUCHED) << x << "," << y;
            }
        }
    }
    // The first two cover the whole view.
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) ASSERT_NE(canvas.at(GUARD + x, GUARD + y), UNTOUCHED) << x << "," << y;
    }
}

TEST_F(PolygonTest, EdgesAreClippedToTheRowsAndClampedToTheColumns) {
    // Worked by hand for a viewport 200 wide and 65 high (last row 64): the
    // edge (0, -16) -> (128, 112) is cut at row 64 to x = 80 and at row 0 to
    // x = 16, then walked with slope 1.
    Canvas canvas(200, 65);
    PolygonScratch& s = polygon_scratch;
    s.row_min = 4096;
    s.row_max = 0;
    edge_scan(0, -16, 128, 112, canvas.viewport);
    EXPECT_EQ(s.row_min, 0);
    EXPECT_EQ(s.row_max, 64);
    for (int y = 0; y < 64; ++y) ASSERT_EQ(s.right_edges[y], 16 + y) << y;
    EXPECT_EQ(s.right_edges[64], 80);

    // Upwards into the left table; columns clamp to 0 .. width.
    edge_scan(250, 40, -60, 10, canvas.viewport);
    EXPECT_EQ(s.left_edges[10], 0);
    EXPECT_EQ(s.left_edges[40], 200);

    // Edges wholly on or above row 0, or on or below the last row, are dropped.
    s.left_edges[0] = s.right_edges[0] = s.right_edges[64] = -7;
    edge_scan(5, -30, 50, 0, canvas.viewport);
    edge_scan(5, 64, 50, 90, canvas.viewport);
    EXPECT_EQ(s.right_edges[0], -7);
    EXPECT_EQ(s.right_edges[64], -7);

    // A horizontal edge writes only the smaller x and leaves the row range.
    s.row_min = 4096;
    s.row_max = 0;
    edge_scan(120, 30, 70, 30, canvas.viewport);
    EXPECT_EQ(s.left_edges[30], 70);
    EXPECT_EQ(s.row_min, 4096);
    EXPECT_EQ(s.row_max, 0);
}

TEST_F(PolygonTest, RowLookingAlongTheTrianglesPlaneDrawsNothing) {
    // A ceiling triangle at y = -1 reaching far away: its far corners project
    // to row 63, where the sampled ray (sy = 63 - 64 + 1 = 0) runs parallel to
    // the plane, so Q is exactly 0 on that whole row; row 62 is empty.
    Canvas canvas;
    CameraVertex v[3] = {at(0, -1, 128), at(1000, -1, 1000), at(-1000, -1, 1000)};
    MeshPolygon polygon = triangle(texture.data());
    polygon_draw(&polygon, v, &canvas.viewport);
    EXPECT_EQ(polygon_scratch.row_min, 62);
    EXPECT_EQ(polygon_scratch.row_max, 63);
    EXPECT_EQ(polygon_scratch.left_edges[63], 0);
    EXPECT_EQ(polygon_scratch.right_edges[63], WIDTH);
    EXPECT_EQ(canvas.changed(), 0);
}

TEST_F(PolygonTest, ViewportTallerThanTheEdgeTablesIsFatal) {
    std::vector<std::uint8_t> pixels(4 * 1025);
    Viewport view = {5, 1025, 2, 512, 4, pixels.data()};
    CameraVertex v[3] = {at(-64, -64, 256), at(64, -64, 256), at(64, 64, 256)};
    MeshPolygon polygon = triangle(texture.data());
    EXPECT_FATAL(polygon_draw(&polygon, v, &view), "polygon - viewport higher than 1024 rows");
}

}  // namespace

namespace {

}  // namespace
