// Twirl, Wobble and Ripple. Everything a render computes (phases, scales,
// column tables) lives for that call; the grid and the sine tables are the
// tile mapper's.
#include "effects/tile_effects.h"

#include <cmath>

#include "core/fatal.h"
#include "effects/tilefx.h"
#include "pictures/bitmap.h"

namespace {

// Phase rates per microsecond, in 1/1024 of a turn. They are the show's own
// single-precision values, given exactly as hexadecimal floats (bit patterns
// 0x3A83126F, 0x3A03126F, 0x399D4951) because the last is one step below the
// float nearest to 0.0003.
constexpr float RATE_A = 0x1.0624dep-10f;  // 0.001
constexpr float RATE_B = 0x1.0624dep-11f;  // 0.0005
constexpr float RATE_C = 0x1.3a92a2p-12f;  // just below 0.0003

constexpr std::int32_t MAP_CENTRE = 32768;  // centre of the 256x256 map, 8 fraction bits
constexpr std::int32_t GRID_STEP = 2048;    // 8 source pixels

struct Phases {
    std::int32_t a, b, c;
};

Phases phases_at(float t) {
    return {static_cast<std::int32_t>(t * RATE_A), static_cast<std::int32_t>(t * RATE_B),
            static_cast<std::int32_t>(t * RATE_C)};
}

float sine(std::int32_t phase) { return sine_table[phase & 1023]; }

// Phase steps down the rows and across the columns, in double from the
// single-precision grid counts: 128, 64 and 51 for 160x128.
struct GridSteps {
    std::int32_t row_a, row_b, column;
};

GridSteps grid_steps(std::int32_t blocks_across, std::int32_t blocks_down) {
    const double across = static_cast<double>(static_cast<float>(blocks_across));
    const double down = static_cast<double>(static_cast<float>(blocks_down));
    return {static_cast<std::int32_t>(2048.0 * (1.0 / down)), static_cast<std::int32_t>(1024.0 * (1.0 / down)),
            static_cast<std::int32_t>(1024.0 * (1.0 / across))};
}

// Breathing scale: sin(seconds x rate) x 0.25 + 1, in double, handed on in
// single.
float breathing(float t, double rate) {
    return static_cast<float>(std::sin(static_cast<double>(t * 0.000001f) * rate) * 0.25 + 1.0);
}

void init_tables() {
    if (sine_tables_ready == 0) build_sine_tables();
}

}  // namespace

EffectState twirl_init(void*, Bitmap*, Bitmap*, std::int32_t) {
    init_tables();
    return 1;
}

namespace {

// The twirl's grid for this frame, into `grid`.
void twirl_grid(const Bitmap* dst, std::int32_t elapsed, GridPoint* grid) {
    // The grid is laid out symmetrically about the destination's centre.
    const std::int32_t half_across = dst->width / 16;
    const std::int32_t half_down = dst->height / 16;
    if ((2 * half_across + 1) * (2 * half_down + 1) > TILE_GRID_POINTS) {
        fatal_error("twirl - destination too big for the tile grid");
    }

    const float t = static_cast<float>(elapsed);
    const Phases phase = phases_at(t);
    // Period 10/3 seconds.
    const float s = breathing(t, 1.88495559);
    const float kx = s * 2048.0f;
    const float ky = s * 1024.0f;

    // x kx for each column, the same for every row (a grid that fits has at
    // most TILE_GRID_POINTS columns).
    float column_x[TILE_GRID_POINTS];
    for (std::int32_t x = -half_across; x <= half_across; ++x) column_x[x + half_across] = static_cast<float>(x) * kx;

    GridPoint* point = grid;
    for (std::int32_t y = -half_down; y <= half_down; ++y) {
        const float row_y = static_cast<float>(y) * ky;
        for (std::int32_t x = -half_across; x <= half_across; ++x, ++point) {
            // The angle depends on the squared distance from the centre, so
            // rings of equal angle move inward as phase c grows. Negative
            // table values wrap to angles just below a full turn.
            const std::int32_t d = 4 * x * x + y * y;
            const std::int32_t angle = sine_table_int[(phase.c + d) & 1023] & 1023;
            const float sn = sine_table[angle];
            const float cs = sine_table[angle + 256];
            const float row_x = column_x[x + half_across];
            point->u = static_cast<std::int32_t>(row_x * sn - cs * row_y) + MAP_CENTRE;
            point->v = static_cast<std::int32_t>(row_x * cs + sn * row_y) + MAP_CENTRE;
        }
    }
}

}  // namespace

void twirl_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed, std::int32_t) {
    twirl_grid(dst, elapsed, TileGrid);
    tilefx(src1, dst);
}

bool twirl_begin(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed, std::int32_t,
                 BandPass* pass) {
    if (!tile_pass_possible(src1, dst)) return false;
    twirl_grid(dst, elapsed, tile_pass_grid(pass));
    return tilefx_begin(src1, dst, pass);
}

void twirl_done(EffectState) {}

EffectState wobble_init(void*, Bitmap*, Bitmap*, std::int32_t) {
    init_tables();
    return 1;
}

namespace {

// The wobble's grid for this frame, into `grid`.
void wobble_grid(const Bitmap* dst, std::int32_t elapsed, GridPoint* grid) {
    const std::int32_t across = dst->width / 8;
    const std::int32_t down = dst->height / 8;
    if (across + 1 > TILE_COLUMN_ENTRIES || (across + 1) * (down + 1) > TILE_GRID_POINTS) {
        fatal_error("wobble - destination too big for the tile grid");
    }

    const float t = static_cast<float>(elapsed);
    const Phases phase = phases_at(t);
    const GridSteps step = grid_steps(across, down);

    // The whole picture drifts, one cycle every 3 seconds.
    const double th = static_cast<double>(t * 0.000001f) * 2.094333333333333;
    const std::int32_t cu = static_cast<std::int32_t>((std::sin(th) * 16.0 + 32.0) * 256.0);
    const std::int32_t cv = static_cast<std::int32_t>((std::cos(th) * 32.0 + 48.0) * 256.0);

    std::int32_t column_u[TILE_COLUMN_ENTRIES];
    std::int32_t column_v[TILE_COLUMN_ENTRIES];
    for (std::int32_t i = 0; i <= across; ++i) {
        column_u[i] = cu + static_cast<std::int32_t>(sine(phase.b + i * step.column) * 4096.0f);
        column_v[i] = cv + static_cast<std::int32_t>(sine(phase.c + i * step.column) * 8192.0f);
    }

    // The drift enters twice, through the row term and the column term.
    GridPoint* point = grid;
    std::int32_t row_phase_u = phase.a;
    std::int32_t row_phase_v = phase.b;
    for (std::int32_t j = 0; j <= down; ++j) {
        const std::int32_t row_u = cu + static_cast<std::int32_t>(sine(row_phase_u) * 2048.0f);
        const std::int32_t row_v = cv + static_cast<std::int32_t>(sine(row_phase_v) * 2048.0f);
        for (std::int32_t i = 0; i <= across; ++i, ++point) {
            point->u = row_u + GRID_STEP * i + column_u[i];
            point->v = row_v + GRID_STEP * j + column_v[i];
        }
        row_phase_u += step.row_a;
        row_phase_v += step.row_b;
    }
}

}  // namespace

void wobble_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed, std::int32_t) {
    wobble_grid(dst, elapsed, TileGrid);
    tilefx(src1, dst);
}

bool wobble_begin(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed, std::int32_t,
                 BandPass* pass) {
    if (!tile_pass_possible(src1, dst)) return false;
    wobble_grid(dst, elapsed, tile_pass_grid(pass));
    return tilefx_begin(src1, dst, pass);
}

void wobble_done(EffectState) {}

EffectState ripple_init(void*, Bitmap*, Bitmap*, std::int32_t) {
    init_tables();
    return 1;
}

namespace {

// The ripple's grid for this frame, into `grid`.
void ripple_grid(const Bitmap* dst, std::int32_t elapsed, GridPoint* grid) {
    const std::int32_t across = dst->width / 8;
    const std::int32_t down = dst->height / 8;
    const std::int32_t half_across = across / 2;
    const std::int32_t half_down = down / 2;
    if (across + 1 > TILE_COLUMN_ENTRIES || (2 * half_across + 1) * (2 * half_down + 1) > TILE_GRID_POINTS) {
        fatal_error("ripple - destination too big for the tile grid");
    }

    const float t = static_cast<float>(elapsed);
    Phases phase = phases_at(t);
    const GridSteps step = grid_steps(across, down);
    // Period 1 second.
    const float s = breathing(t, 6.2831853);
    const float kx = s * 2048.0f;
    const float ky = s * 1024.0f;

    std::int32_t column_a[TILE_COLUMN_ENTRIES];
    std::int32_t column_b[TILE_COLUMN_ENTRIES];
    for (std::int32_t i = 0; i <= across; ++i) {
        column_a[i] = static_cast<std::int32_t>(sine(phase.b + i * step.column) * 1024.0f);
        column_b[i] = static_cast<std::int32_t>(sine(phase.c + i * step.column) * 2048.0f);
    }

    // x kx for each column, the same for every row (a grid that fits has at
    // most TILE_GRID_POINTS columns).
    float column_x[TILE_GRID_POINTS];
    for (std::int32_t x = -half_across; x <= half_across; ++x) column_x[x + half_across] = static_cast<float>(x) * kx;

    GridPoint* point = grid;
    std::int32_t row_phase = phase.b;
    for (std::int32_t y = -half_down; y <= half_down; ++y) {
        const std::int32_t row_a = static_cast<std::int32_t>(sine(phase.a) * 1024.0f);
        const std::int32_t row_b = static_cast<std::int32_t>(sine(row_phase) * 1024.0f);
        const float row_y = static_cast<float>(y) * ky;
        for (std::int32_t x = -half_across; x <= half_across; ++x, ++point) {
            // The scale ripples in rings (0.6 to 1.0) that move inward as
            // phase c grows: 0.8 + 0.2 sine, from the table built with the
            // sines.
            const float m = ring_scale_table[(phase.c + 4 * x * x + y * y) & 1023];
            // An arithmetic shift of x + across, not x + across / 2.
            const std::int32_t c = (x + across) >> 1;
            point->u = row_a + column_a[c] + static_cast<std::int32_t>(m * column_x[x + half_across]) + MAP_CENTRE;
            point->v = row_b + column_b[c] + static_cast<std::int32_t>(m * row_y) + MAP_CENTRE;
        }
        phase.a += step.row_a;
        row_phase += step.row_b;
    }
}

}  // namespace

void ripple_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed, std::int32_t) {
    ripple_grid(dst, elapsed, TileGrid);
    tilefx(src1, dst);
}

bool ripple_begin(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed, std::int32_t,
                 BandPass* pass) {
    if (!tile_pass_possible(src1, dst)) return false;
    ripple_grid(dst, elapsed, tile_pass_grid(pass));
    return tilefx_begin(src1, dst, pass);
}

void ripple_done(EffectState) {}
