// The pattern families. Each builder draws its parameters from the generator
// and returns the field; the comments say what keeps each one periodic.
#include "patterns.h"

#include <algorithm>

namespace {

// Indexed by family number, in the same order as BUILDERS in make_pattern, so a name always labels
// the builder that made the pattern.
const char* const NAMES[PATTERN_FAMILIES] = {
    "plasma", "rings", "clouds", "marble", "wood", "cells", "crackle", "truchet", "checker", "weave",
    "scales", "diamonds", "dots", "stripes", "blobs", "maze", "rosette", "bricks", "chevrons", "hexagons"};

// Eight gradient directions for the lattice noise.
const double GRADIENTS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                {0.7071, 0.7071}, {-0.7071, 0.7071}, {0.7071, -0.7071}, {-0.7071, -0.7071}};

// The quintic 6t^5 - 15t^4 + 10t^3 has zero first and second derivatives at 0 and 1, so the noise
// shows no creases along lattice lines; fade(0.5) is 0.5.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Distance on the torus that stays smooth: each axis contributes sin(pi d)/pi,
// which is periodic and equals d near 0.
double torus_distance(double dx, double dy) {
    // An offset of 0.9 gives the same value as 0.1, about 0.098, so the distance wraps with the
    // tile; each axis contributes at most 1/pi, at an offset of 0.5.
    double sx = std::sin(PI * dx), sy = std::sin(PI * dy);
    return std::sqrt(sx * sx + sy * sy) / PI;
}

// Magnitude in 1..limit with a random sign, never 0, so a wave built from it always varies along
// that axis.
int nonzero_frequency(Random& r, int limit) {
    int v = r.between(1, limit);
    return r.chance(0.5) ? v : -v;
}

// f1 and f2 are the nearest and second-nearest feature distances in grid units; cell_x and cell_y
// are the wrapped ids of the nearest cell.
struct VoronoiResult {
    double f1, f2;
    int cell_x, cell_y;
};

// Jittered-grid Voronoi over `grid` x `grid` cells with wrapped cell ids.
VoronoiResult voronoi(double x, double y, int grid, double jitter, std::uint32_t seed) {
    double gx = x * grid, gy = y * grid;
    int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    // The large start values let the first candidate become f1.
    VoronoiResult res{1e9, 1e9, 0, 0};
    // Scans a 5 by 5 block of cells around the one containing the point, so a jittered point in
    // any of them can be the nearest or the second nearest.
    for (int dj = -2; dj <= 2; ++dj)
        for (int di = -2; di <= 2; ++di) {
            int cx = ix + di, cy = iy + dj;
            // The jitter is hashed from the wrapped id while the position uses the unwrapped cx
            // and cy, so cells grid apart get the same offset and plain distances repeat once per
            // tile.
            int wx = wrap(cx, grid), wy = wrap(cy, grid);
            double px = cx + 0.5 + jitter * (hash_unit(wx, wy, seed) - 0.5);
            // A second hash with a different seed gives a y offset independent of the x offset.
            double py = cy + 0.5 + jitter * (hash_unit(wx, wy, seed ^ 0x9e37u) - 0.5);
            double d = distance2d(gx - px, gy - py);
            // A new nearest demotes the previous nearest to second place.
            if (d < res.f1) {
                res.f2 = res.f1;
                res.f1 = d;
                res.cell_x = wx;
                res.cell_y = wy;
            } else if (d < res.f2) {
                res.f2 = d;
            }
        }
    return res;
}

Pattern plasma(Random& r, int, int detail) {
    int waves = r.between(3, 5);
    struct Wave { int m, n; double amp, phase; };
    std::vector<Wave> w;
    double total = 0;
    for (int i = 0; i < waves; ++i) {
        // m may be 0, but n never is; the swap puts the non-zero frequency on a random axis.
        // Integer frequencies times detail make each wave repeat exactly over the tile.
        Wave v{r.between(-3, 3) * detail, nonzero_frequency(r, 3) * detail, r.range(0.5, 1.0), r.range(0, TAU)};
        if (r.chance(0.5)) std::swap(v.m, v.n);
        w.push_back(v);
        total += v.amp;
    }
    int wm = r.between(1, 2) * detail, wn = nonzero_frequency(r, 2) * detail;
    double warp = r.range(0.5, 2.5), wphase = r.range(0, TAU);
    return {[=](double x, double y) {
                // The bend has integer frequencies too, so adding it inside every phase keeps the
                // field periodic.
                double bend = warp * std::sin(TAU * (wm * x + wn * y) + wphase);
                double s = 0;
                for (const Wave& v : w) s += v.amp * std::sin(TAU * (v.m * x + v.n * y) + v.phase + bend);
                // |s| never exceeds the sum of the amplitudes, so the result lies in [0, 1].
                return 0.5 + 0.5 * s / total;
            },
            false};
}

Pattern rings(Random& r, int, int detail) {
    int count = r.between(2, 4);
    struct Centre { double x, y, freq, phase; };
    std::vector<Centre> c;
    // The frequencies need not be integers: torus_distance is itself periodic, so the rings wrap
    // at any frequency.
    for (int i = 0; i < count; ++i) c.push_back({r.uniform(), r.uniform(), r.range(3, 8) * detail, r.range(0, TAU)});
    return {[=](double x, double y) {
                double s = 0;
                for (const Centre& v : c) s += std::cos(TAU * v.freq * torus_distance(x - v.x, y - v.y) + v.phase);
                return 0.5 + 0.5 * s / count;
            },
            false};
}

Pattern clouds(Random& r, int, int detail) {
    int period = r.between(3, 5) * detail;
    std::uint32_t seed = static_cast<std::uint32_t>(r.next());
    bool ridged = r.chance(0.4);
    return {[=](double x, double y) {
                double n = tile_fbm(x, y, period, 5, seed);
                // The ridged variant folds the noise about zero, so its zero crossings become
                // bright ridges at 1.
                return ridged ? 1.0 - std::fabs(n) : n;
            },
            false};
}

Pattern marble(Random& r, int, int detail) {
    int m = r.between(1, 3) * detail, n = nonzero_frequency(r, 2) * detail;
    int period = r.between(2, 4) * detail;
    double strength = r.range(2.0, 5.0);
    std::uint32_t seed = static_cast<std::uint32_t>(r.next());
    return {[=](double x, double y) {
                // Stripes along an integer-frequency direction are pushed sideways by periodic
                // fbm, and the power of 0.7 lifts the mid tones.
                double s = std::sin(TAU * (m * x + n * y) + strength * tile_fbm(x, y, period, 5, seed));
                return std::pow(0.5 + 0.5 * s, 0.7);
            },
            false};
}

Pattern wood(Random& r, int, int detail) {
    double cx = r.uniform(), cy = r.uniform();
    double freq = r.range(3, 7) * detail;
    int period = r.between(3, 5) * detail;
    std::uint32_t seed = static_cast<std::uint32_t>(r.next());
    return {[=](double x, double y) {
                // Ring distance around the centre, wobbled by noise; fract turns it into a
                // sawtooth that falls back to 0 at each ring.
                double d = torus_distance(x - cx, y - cy) * freq + 0.6 * tile_fbm(x, y, period, 4, seed);
                double ring = fract(d);
                // Cubing the ring leaves most of each ring dark and makes it rise sharply just
                // before the next. Scaling x by 4 narrows the grain noise in x, so it streaks
                // along y while still repeating over the tile.
                return 0.25 + 0.75 * std::pow(ring, 3.0) + 0.1 * tile_fbm(x * 4, y, period, 2, seed + 1);
            },
            false};
}

Pattern cells(Random& r, int, int detail) {
    int grid = r.between(3, 5) * detail;
    std::uint32_t seed = static_cast<std::uint32_t>(r.next());
    return {[=](double x, double y) {
                VoronoiResult v = voronoi(x, y, grid, 0.9, seed);
                double tone = hash_unit(v.cell_x, v.cell_y, seed + 7);
                // f2 - f1 approaches 0 at the border between two cells, so this factor darkens the
                // borders and leaves the interiors at their per-cell tone.
                double edge = smoothstep(0.0, 0.12, v.f2 - v.f1);
                return (0.15 + 0.65 * tone + 0.2 * (1 - v.f1)) * (0.15 + 0.85 * edge);
            },
            false};
}

Pattern crackle(Random& r, int, int detail) {
    int grid = r.between(3, 6) * detail;
    std::uint32_t seed = static_cast<std::uint32_t>(r.next());
    return {[=](double x, double y) {
                VoronoiResult v = voronoi(x, y, grid, 1.0, seed);
                // The veins are bright where f2 - f1 is small, which is along the cell borders.
                double vein = 1.0 - smoothstep(0.0, 0.18, v.f2 - v.f1);
                return 0.7 * vein + 0.3 * (1.0 - std::min(v.f1, 1.0));
            },
            false};
}

Pattern truchet(Random& r, int size, int detail) {
    int grid = r.between(2, 4) * detail;
    std::uint32_t seed = static_cast<std::uint32_t>(r.next());
    double width = r.range(0.12, 0.2);
    // One pixel measured in cell units; with grid 8 and size 256 it is 1/32 of a cell, and it sets
    // the width of the anti-aliased rim.
    double aa = grid / static_cast<double>(size);
    return {[=](double x, double y) {
                double gx = x * grid, gy = y * grid;
                int i = wrap(static_cast<int>(std::floor(gx)), grid), j = wrap(static_cast<int>(std::floor(gy)), grid);
                double lx = gx - std::floor(gx), ly = gy - std::floor(gy);
                // One hash bit mirrors the cell horizontally, choosing which pair of opposite
                // corners the two quarter-circle arcs of radius 0.5 bend around.
                if (hash3(i, j, seed) & 1) lx = 1 - lx;
                double d1 = std::fabs(distance2d(lx, ly) - 0.5);
                double d2 = std::fabs(distance2d(1 - lx, 1 - ly) - 0.5);
                double d = std::min(d1, d2);
                // Treats the arc as a round tube: 1 on its centre line, falling to 0 at its edge.
                double tube = std::sqrt(std::max(0.0, 1.0 - (d / width) * (d / width)));
                double cover = smoothstep(width + aa, width - aa, d);
                double ground = 0.08 + 0.12 * hash_unit(i, j, seed + 3);
                return ground * (1 - cover) + (0.3 + 0.7 * tube) * cover;
            },
            false};
}

Pattern checker(Random& r, int size, int detail) {
    int grid = 2 * r.between(1, 2) * detail;  // even, so the parity repeats at the tile edge
    int a = r.between(1, 3), b = r.between(1, 3);
    double amp = r.range(0.2, 0.8), pa = r.range(0, TAU), pb = r.range(0, TAU);
    double aa = grid / static_cast<double>(size) * 1.5;
    int period = 3 * detail;
    std::uint32_t seed = static_cast<std::uint32_t>(r.next());
    return {[=](double x, double y) {
                // a and b are integers, so this sideways wobble of up to amp cells repeats at the
                // tile edge.
                double gx = x * grid + amp * std::sin(TAU * a * y + pa);
                double gy = y * grid + amp * std::sin(TAU * b * x + pb);
                // The product changes sign from each cell to its neighbours, so smoothstep over
                // about 1.5 pixels turns it into a soft-edged checkerboard.
                double s = std::sin(PI * gx) * std::sin(PI * gy);
                double side = smoothstep(-aa, aa, s);
                double shade = 0.12 * tile_fbm(x, y, period, 3, seed) + 0.15 * std::fabs(s);
                return 0.15 + 0.6 * side + shade;
            },
            false};
}

Pattern weave(Random& r, int, int detail) {
    int grid = 2 * r.between(1, 2) * detail;
    int strands = r.between(2, 3);
    return {[=](double x, double y) {
                double gx = x * grid, gy = y * grid;
                int i = static_cast<int>(std::floor(gx)), j = static_cast<int>(std::floor(gy));
                double lx = gx - i, ly = gy - j;
                // Cells alternate between strands running across and strands running down. grid is
                // even, so the alternation continues unbroken over the tile edge even though i and
                // j are not wrapped.
                bool across = ((i + j) & 1) == 0;
                double t = across ? ly : lx, along = across ? lx : ly;
                // Splits the cell into `strands` parallel strands, each with a rounded
                // cross-section.
                double profile = std::sin(PI * fract(t * strands));
                double bulge = 0.7 + 0.3 * std::sin(PI * along);
                // Darkens the last 0.15 of each end of a cell, where the strand passes under the
                // crossing one.
                double shadow = 0.45 + 0.55 * smoothstep(0.0, 0.15, std::min(along, 1 - along));
                return (0.12 + 0.88 * profile * bulge) * shadow;
            },
            false};
}

Pattern scales(Random& r, int size, int detail) {
    int cols = r.between(3, 4) * detail, rows = 2 * r.between(2, 3) * detail;
    double radius = r.range(0.68, 0.8);
    double aa = cols / static_cast<double>(size);
    return {[=](double x, double y) {
                double gx = x * cols, gy = y * rows * 0.5;  // rows are half a scale apart
                int base = static_cast<int>(std::floor(gy * 2));
                // Rows are tried from base + 2 down, and the first scale that covers the point
                // wins, so a scale with a larger row index lies over the ones above it. Odd rows
                // are shifted half a column, and rows is even, so the shift repeats at the tile
                // edge.
                for (int row = base + 2; row >= base - 2; --row) {
                    double off = (row & 1) ? 0.5 : 0.0;
                    double cy = row * 0.5;
                    // The nearest column centre in this row's shifted grid.
                    double cx = std::round(gx - off) + off;
                    double d = distance2d(gx - cx, gy - cy) / radius;
                    if (d < 1.0) {
                        double rim = smoothstep(0.55, 1.0, d);
                        double edge = smoothstep(1.0, 1.0 - aa, d);
                        // Scales get lighter toward the rim and toward their lower part, and edge
                        // fades them out over the last pixel.
                        return (0.2 + 0.8 * rim * (0.6 + 0.4 * (gy - cy + 0.5))) * edge;
                    }
                }
                // Background for the gaps where no scale covers the point.
                return 0.05;
            },
            false};
}

Pattern diamonds(Random& r, int, int detail) {
    int a = r.between(1, 3) * detail, b = r.between(1, 3) * detail;
    int c = r.between(1, 2) * detail, d = r.between(1, 2) * detail;
    double power = r.range(0.4, 1.6);
    return {[=](double x, double y) {
                // Two sine products along the diagonals a*x + b*y and a*x - b*y; integer
                // coefficients keep both periodic.
                double v1 = std::fabs(std::sin(PI * (a * x + b * y)) * std::sin(PI * (a * x - b * y)));
                double v2 = std::fabs(std::sin(PI * c * x) * std::sin(PI * d * y));
                return std::pow(0.65 * v1 + 0.35 * v2, power);
            },
            false};
}

Pattern dots(Random& r, int size, int detail) {
    int grid = r.between(3, 5) * detail;
    int m = r.between(1, 2), n = nonzero_frequency(r, 2);
    double phase = r.range(0, TAU);
    double aa = grid / static_cast<double>(size);
    return {[=](double x, double y) {
                double gx = x * grid, gy = y * grid;
                double lx = gx - std::floor(gx) - 0.5, ly = gy - std::floor(gy) - 0.5;
                double cx = (std::floor(gx) + 0.5) / grid, cy = (std::floor(gy) + 0.5) / grid;
                // Each dot's radius comes from a smooth wave sampled at its cell centre, so
                // neighbouring dots swell and shrink together. The radius stays within 0.12 to
                // 0.42 of a cell.
                double radius = 0.12 + 0.3 * (0.5 + 0.5 * std::sin(TAU * (m * cx + n * cy) + phase));
                double d = distance2d(lx, ly);
                double cover = smoothstep(radius + aa, radius - aa, d);
                double dome = std::sqrt(std::max(0.0, 1 - (d / radius) * (d / radius)));
                return 0.08 + cover * (0.3 + 0.62 * dome);
            },
            false};
}

Pattern stripes(Random& r, int, int detail) {
    int k1 = r.between(1, 2) * detail, k2 = nonzero_frequency(r, 2) * detail;
    int a = r.between(0, 2) * detail, b = nonzero_frequency(r, 2) * detail;
    double amp = r.range(0.1, 0.4), phase = r.range(0, TAU);
    return {[=](double x, double y) {
                // Returns a raw sawtooth with wraps set, so sample_pattern keeps its fractional
                // value instead of stretching it. k1 and k2 are integers, so the stripes match
                // across the tile edge.
                return fract(k1 * x + k2 * y + amp * std::sin(TAU * (a * x + b * y) + phase));
            },
            true};
}

Pattern blobs(Random& r, int, int detail) {
    // The count grows with detail squared while the radii shrink with 1/detail, so the coverage
    // stays about the same at every detail.
    int count = r.between(4, 7) * detail * detail;
    struct Ball { double x, y, r2; };
    std::vector<Ball> balls;
    for (int i = 0; i < count; ++i) {
        double radius = r.range(0.07, 0.15) / detail;
        balls.push_back({r.uniform(), r.uniform(), radius * radius});
    }
    return {[=](double x, double y) {
                double f = 0;
                for (const Ball& b : balls) {
                    double d = torus_distance(x - b.x, y - b.y);
                    // Each ball adds r^2 / d^2 on the torus; the 1e-4 keeps the field finite at a
                    // ball's centre.
                    f += b.r2 / (d * d + 1e-4);
                }
                // f / (1 + f) maps the field from [0, infinity) into [0, 1); the step between f of
                // about 0.82 and 1 adds a brighter rim around the merged shapes.
                return f / (1.0 + f) + 0.25 * smoothstep(0.45, 0.5, f / (1.0 + f));
            },
            false};
}

Pattern maze(Random& r, int size, int detail) {
    // 4 * detail is even, so the parity shading of the ground repeats across the tile edge.
    const int grid = 4 * detail;
    // Randomised depth-first spanning tree on the torus.
    std::vector<int> links(grid * grid, 0);  // bit 0 right, bit 1 down, bit 2 left, bit 3 up
    // Walks from cell 0 and backtracks only when every neighbour is seen. The wrapped grid is
    // connected, so every cell is reached, and each cell joins through a single passage, which
    // leaves no loops.
    std::vector<int> seen(grid * grid, 0), stack = {0};
    seen[0] = 1;
    while (!stack.empty()) {
        int cell = stack.back();
        int cx = cell % grid, cy = cell / grid;
        int options[4], n = 0;
        const int DX[4] = {1, 0, -1, 0}, DY[4] = {0, 1, 0, -1};
        for (int d = 0; d < 4; ++d) {
            int nb = wrap(cy + DY[d], grid) * grid + wrap(cx + DX[d], grid);
            if (!seen[nb]) options[n++] = d;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        // A random unseen neighbour extends the path; the pass is recorded in both cells, with (d
        // + 2) & 3 naming the opposite direction.
        int d = options[r.below(n)];
        int nb = wrap(cy + DY[d], grid) * grid + wrap(cx + DX[d], grid);
        links[cell] |= 1 << d;
        links[nb] |= 1 << ((d + 2) & 3);
        seen[nb] = 1;
        stack.push_back(nb);
    }
    double width = r.range(0.18, 0.26);
    double aa = grid / static_cast<double>(size);
    return {[=](double x, double y) {
                double gx = x * grid, gy = y * grid;
                int i = wrap(static_cast<int>(std::floor(gx)), grid), j = wrap(static_cast<int>(std::floor(gy)), grid);
                // Coordinates relative to the cell centre, each in [-0.5, 0.5).
                double lx = gx - std::floor(gx) - 0.5, ly = gy - std::floor(gy) - 0.5;
                int l = links[j * grid + i];
                double d = distance2d(lx, ly);
                // Each passage is a half-segment from the centre toward a linked neighbour. The
                // distance to it is |ly| or |lx| on that side, which joins the round centre into
                // tubes.
                if ((l & 1) && lx > 0) d = std::min(d, std::fabs(ly));
                if ((l & 4) && lx < 0) d = std::min(d, std::fabs(ly));
                if ((l & 2) && ly > 0) d = std::min(d, std::fabs(lx));
                if ((l & 8) && ly < 0) d = std::min(d, std::fabs(lx));
                double cover = smoothstep(width + aa, width - aa, d);
                double tube = std::sqrt(std::max(0.0, 1 - (d / width) * (d / width)));
                double ground = 0.06 + 0.06 * ((i + j) & 1);
                return ground * (1 - cover) + (0.25 + 0.75 * tube) * cover;
            },
            false};
}

Pattern rosette(Random& r, int, int detail) {
    int petals = r.between(5, 12);
    double twist = r.range(-3, 3);
    int m = r.between(1, 3) * detail, n = nonzero_frequency(r, 3) * detail;
    double ring = r.range(8, 16);
    return {[=](double x, double y) {
                // A flower at the tile centre, faded out before the edges; the
                // ground around it is a periodic wave, so the tile still wraps.
                double dx = x - 0.5, dy = y - 0.5;
                double radius = distance2d(dx, dy);
                double angle = std::atan2(dy, dx);
                double flower = 0.5 + 0.5 * std::cos(petals * angle + twist * radius * TAU);
                flower = 0.5 + (flower - 0.5) * smoothstep(0.0, 0.12, radius);  // no pinch at the centre
                // Rings modulate the petals, and the linear falloff darkens the flower toward its
                // rim.
                flower = flower * (0.6 + 0.4 * std::cos(ring * radius * TAU)) * (1.0 - radius * 1.4);
                double window = smoothstep(0.48, 0.3, radius);
                double ground = 0.2 + 0.15 * std::sin(TAU * m * x) * std::sin(TAU * n * y);
                return window * (0.15 + 0.85 * flower) + (1 - window) * ground;
            },
            false};
}

Pattern bricks(Random& r, int size, int detail) {
    // rows is even, so the half-brick shift on odd rows repeats at the tile edge.
    int rows = 2 * r.between(2, 3) * detail, per_row = r.between(2, 3) * detail;
    double mortar = r.range(0.008, 0.016) / detail;
    double aa = 1.0 / size;
    int period = 8 * detail;
    std::uint32_t seed = static_cast<std::uint32_t>(r.next());
    return {[=](double x, double y) {
                double gy = y * rows;
                int row = static_cast<int>(std::floor(gy));
                double gx = x * per_row + ((row & 1) ? 0.5 : 0.0);
                // The shift can push gx past per_row, so the column is wrapped to keep the hashed
                // tone the same for a brick cut by the edge.
                int col = wrap(static_cast<int>(std::floor(gx)), per_row);
                double lx = gx - std::floor(gx), ly = gy - row;
                // Distance to the nearest brick edge in tile units: a cell fraction divided by the
                // number of cells along that axis.
                double e = std::min(std::min(lx, 1 - lx) / per_row, std::min(ly, 1 - ly) / rows);
                double tone = 0.35 + 0.4 * hash_unit(col, wrap(row, rows), seed);
                double bevel = smoothstep(mortar, mortar + 3.0 / size, e);
                double brick = tone * (0.7 + 0.3 * bevel) + 0.08 * tile_fbm(x, y, period, 3, seed);
                // Below mortar - aa only the mortar value 0.05 remains, and the brick fades in
                // over about two pixels.
                return 0.05 + (brick - 0.05) * smoothstep(mortar - aa, mortar + aa, e);
            },
            false};
}

Pattern chevrons(Random& r, int, int detail) {
    int rows = r.between(1, 3) * detail, zig = r.between(2, 3) * detail;
    int amp = r.between(1, 2);
    return {[=](double x, double y) {
                // A triangle wave with zig teeth across the tile that equals 1 at both x = 0 and x
                // = 1, so the zigzag lines up at the tile edge.
                double tri = std::fabs(fract(zig * x) - 0.5) * 2.0;
                return fract(rows * y + amp * tri);
            },
            true};
}

Pattern hexagons(Random& r, int size, int detail) {
    int cols = r.between(3, 5) * detail;
    // Rows near cols * 2/sqrt(3), rounded to an even number so the half-cell shift of odd rows
    // wraps; cols 3 gives 4 rows and cols 5 gives 6.
    int rows = 2 * static_cast<int>(std::lround(cols * 1.1547 / 2.0));  // even, near-regular hexagons
    std::uint32_t seed = static_cast<std::uint32_t>(r.next());
    double aa = cols / static_cast<double>(size);
    return {[=](double x, double y) {
                double gy = y * rows;
                int base = static_cast<int>(std::floor(gy));
                double f1 = 1e9, f2 = 1e9;
                int ci = 0, cj = 0;
                for (int j = base - 1; j <= base + 1; ++j) {
                    // Parity comes from the wrapped row, so a row below 0 gets the same shift as
                    // the row it wraps to.
                    double off = (wrap(j, rows) & 1) ? 0.5 : 0.0;
                    double cy = (j + 0.5) / rows;
                    int ic = static_cast<int>(std::floor(x * cols - off));
                    for (int i = ic - 1; i <= ic + 1; ++i) {
                        double cx = (i + 0.5 + off) / cols;
                        // Distance to a candidate centre in cell units; the vertical scale 0.866
                        // (about sqrt(3)/2) makes the nearest-centre regions come out near
                        // hexagonal.
                        double d = distance2d((x - cx) * cols, (y - cy) * rows * 0.866);
                        if (d < f1) {
                            f2 = f1;
                            f1 = d;
                            ci = wrap(i, cols);
                            cj = wrap(j, rows);
                        } else if (d < f2) {
                            f2 = d;
                        }
                    }
                }
                double edge = f2 - f1;
                double tone = hash_unit(ci, cj, seed);
                double bevel = smoothstep(0.0, 0.25, edge);
                // The gap f2 - f1 is small at the borders; the bevel shades each hexagon's rim and
                // the last smoothstep cuts a dark grout line about two pixels wide.
                return (0.2 + 0.6 * tone) * (0.35 + 0.65 * bevel) * smoothstep(0.02, 0.02 + 2 * aa, edge) +
                       0.2 * (1 - f1);
            },
            false};
}

}  // namespace

const char* pattern_name(int family) { return NAMES[family]; }

// Gradient noise on an integer lattice. Corner gradients are hashed from corners wrapped by
// period, so the noise repeats every period units and is 0 at each lattice point.
double tile_noise(double x, double y, int period, std::uint32_t seed) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    double corners[4];
    for (int k = 0; k < 4; ++k) {
        // Bit 0 of k steps one lattice cell in x and bit 1 steps one in y, covering the four
        // corners of the cell.
        int cx = ix + (k & 1), cy = iy + (k >> 1);
        const double* g = GRADIENTS[hash3(wrap(cx, period), wrap(cy, period), seed) & 7];
        corners[k] = g[0] * (fx - (k & 1)) + g[1] * (fy - (k >> 1));
    }
    double u = fade(fx), v = fade(fy);
    double top = corners[0] + (corners[1] - corners[0]) * u;
    double bottom = corners[2] + (corners[3] - corners[2]) * u;
    return top + (bottom - top) * v;
}

// x and y are tile coordinates; each octave scales them by its period p, so every octave repeats
// exactly once per tile. Dividing by norm, which is 1.9375 for five octaves, rescales the sum so
// it stays within the range of a single octave.
double tile_fbm(double x, double y, int period, int octaves, std::uint32_t seed) {
    double sum = 0, amp = 1, norm = 0;
    int p = period;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * tile_noise(x * p, y * p, p, seed + static_cast<std::uint32_t>(o) * 1013u);
        norm += amp;
        amp *= 0.5;
        p *= 2;
    }
    return sum / norm;
}

Pattern make_pattern(int family, Random& random, int size, int detail) {
    using Builder = Pattern (*)(Random&, int, int);
    // The order matches NAMES. size is the tile's width in pixels, which the builders use for
    // anti-alias widths, and detail multiplies every frequency.
    static constexpr Builder BUILDERS[PATTERN_FAMILIES] = {
        plasma, rings, clouds, marble, wood, cells, crackle, truchet, checker, weave,
        scales, diamonds, dots, stripes, blobs, maze, rosette, bricks, chevrons, hexagons};
    return BUILDERS[family](random, size, detail);
}

std::vector<double> sample_pattern(const Pattern& pattern, int size) {
    std::vector<double> v(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            // Pixel centres: a line of the pattern's lattice at the tile edge
            // then falls between the last and the first pixel, as inside.
            v[static_cast<std::size_t>(y) * size + x] = pattern.value((x + 0.5) / size, (y + 0.5) / size);
    // A wrapping pattern only has its values folded into [0, 1) and is not rescaled.
    if (pattern.wraps) {
        for (double& e : v) e = fract(e);
        return v;
    }
    std::vector<double> sorted = v;
    // The 0.5th and 99.5th percentiles become 0 and 1; with 65,536 samples the ranks are 327 and
    // 65,208, and values beyond them are clipped.
    const std::size_t low_rank = sorted.size() / 200, high_rank = sorted.size() - 1 - sorted.size() / 200;
    std::nth_element(sorted.begin(), sorted.begin() + low_rank, sorted.end());
    double lo = sorted[low_rank];
    // After the first partition nothing from low_rank onward is smaller than lo, so the second
    // search only needs that part.
    std::nth_element(sorted.begin() + low_rank, sorted.begin() + high_rank, sorted.end());
    double hi = sorted[high_rank];
    // A flat field would give a zero span; 1 is used instead, so the division stays defined.
    double span = hi > lo ? hi - lo : 1.0;
    for (double& e : v) e = clamp01((e - lo) / span);
    return v;
}
