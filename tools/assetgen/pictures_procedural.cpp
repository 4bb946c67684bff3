// Procedural pictures: the tiled backgrounds, the warp maps, the balls, the
// fire texture, the palette showcases and a few scenes drawn in true colour.
#include <algorithm>

#include "palette.h"
#include "patterns.h"
#include "pictures.h"
#include "quantize.h"

namespace {

// Maps 0..1 onto 0..255 by scaling by 256 and flooring; the min stops 1.0 from becoming 256, which
// would wrap to 0 in a byte. Examples: 0.5 gives 128, 1.0 gives 255.
std::uint8_t palette_index(double v) { return static_cast<std::uint8_t>(std::min(255.0, std::floor(clamp01(v) * 256.0))); }

// The families whose fields change gradually; only these may get a cyclic palette in backgrounds
// or contour lines in maps.
bool smooth_family(int family) {
    return family == PATTERN_PLASMA || family == PATTERN_RINGS || family == PATTERN_CLOUDS ||
           family == PATTERN_MARBLE || family == PATTERN_BLOBS || family == PATTERN_WOOD;
}

// The maps' families, chosen so that the maps the show warps most have strong
// lines and shapes for the warps to bend.
int map_family(int index) {
    // One family for each map index 0..31, some families used twice.
    static const int FAMILIES[32] = {
        PATTERN_RINGS,   PATTERN_DOTS,    PATTERN_PLASMA,   PATTERN_CRACKLE,  PATTERN_BRICKS,  PATTERN_BLOBS,
        PATTERN_DIAMONDS, PATTERN_CLOUDS, PATTERN_CELLS,    PATTERN_CHEVRONS, PATTERN_MARBLE,  PATTERN_WEAVE,
        PATTERN_STRIPES, PATTERN_WOOD,    PATTERN_CHECKER,  PATTERN_ROSETTE,  PATTERN_SCALES,  PATTERN_MAZE,
        PATTERN_TRUCHET, PATTERN_HEXAGONS, PATTERN_RINGS,   PATTERN_CRACKLE,  PATTERN_PLASMA,  PATTERN_SCALES,
        PATTERN_DIAMONDS, PATTERN_DOTS,   PATTERN_BLOBS,    PATTERN_CHECKER,  PATTERN_WEAVE,   PATTERN_MAZE,
        PATTERN_TRUCHET, PATTERN_HEXAGONS};
    static const int EXTRA[3] = {PATTERN_DIAMONDS, PATTERN_PLASMA, PATTERN_CELLS};
    // Indices from 32 on cycle through EXTRA: index 40 gives EXTRA[8 % 3], cells.
    return index < 32 ? FAMILIES[index] : EXTRA[(index - 32) % 3];
}

// Periodic difference on the unit torus.
double wrapped_delta(double d) { return d - std::round(d); }

}  // namespace

// The seed depends only on index, so the same index always starts Random from the same value.
IndexedPicture background_picture(int index, int size) {
    Random random(0xB6C0ull + static_cast<std::uint64_t>(index) * 7919ull);
    // 1 for a 128 tile and 2 for a 256 tile.
    const int detail = size / 128;
    // As 7 and 20 are coprime, indices 0..19 all get different families; index / 20 shifts later
    // rounds, so index 20 gives (140 + 1) % 20 = 1, rings, not plasma.
    const int family = (index * 7 + index / 20) % PATTERN_FAMILIES;
    Pattern pattern = make_pattern(family, random, size, detail);
    std::vector<double> values = sample_pattern(pattern, size);
    // Wrapping fields always get the cyclic palette. chance is only drawn for smooth families, and
    // make_pattern, this draw and background_palette share one Random, so reordering these calls
    // changes the following pictures' draws.
    bool cyclic = pattern.wraps || (smooth_family(family) && random.chance(0.5));
    // A stretched field runs through the cyclic palette twice, so both its ends land on the same
    // colour.
    int cycles = pattern.wraps ? 1 : (cyclic ? 2 : 1);
    IndexedPicture out = make_indexed(size, size);
    set_palette(out, background_palette(random, cyclic));
    // For cyclic palettes: v = 0.7 with two cycles gives fract(1.4) = 0.4, so index 102; the mask
    // keeps the index in a byte.
    for (std::size_t i = 0; i < values.size(); ++i)
        out.pixels[i] = cyclic ? static_cast<std::uint8_t>(static_cast<int>(fract(values[i] * cycles) * 256.0) & 255)
                               : palette_index(values[i]);
    return out;
}

IndexedPicture map_picture(int index, int size) {
    // Different seed base and multiplier from the backgrounds, so map n and background n share no
    // random stream.
    Random random(0x7A90ull + static_cast<std::uint64_t>(index) * 104729ull);
    const int family = map_family(index);
    Pattern pattern = make_pattern(family, random, size, size / 128);
    std::vector<double> values = sample_pattern(pattern, size);
    // The draw is skipped for non-smooth families, while lines and gamma are always drawn, used or
    // not.
    const bool contour = smooth_family(family) && random.chance(0.6);
    const int lines = random.between(3, 6);
    double gamma = random.range(1.5, 2.2);
    // The maps are added onto the screen: keep most of each one dark.
    for (double& v : values) {
        // Folds a cyclic field into a tent: 0 and 1 both become 0 and 0.5 becomes 1, so the seam
        // of the cycle stays continuous and dark; 0.25 becomes 0.5.
        if (pattern.wraps) v = 1.0 - std::fabs(2.0 * v - 1.0);
        // Contours peak where fract(v * lines) is 0.5 and drop to 0 at whole steps; cubing thins
        // them and the last factor dims low lines. With 4 lines, v = 0.375 gives 1 * 0.625.
        // Otherwise a gamma of 1.5..2.2 darkens most values: 0.5 squared is 0.25.
        if (contour) v = std::pow(1.0 - std::fabs(fract(v * lines) - 0.5) * 2.0, 3.0) * (0.4 + 0.6 * v);
        else v = std::pow(v, gamma);
    }
    IndexedPicture out = make_indexed(size, size);
    // The palette is drawn after all field draws, from the same Random.
    set_palette(out, map_palette(random));
    for (std::size_t i = 0; i < values.size(); ++i) out.pixels[i] = palette_index(values[i]);
    return out;
}

IndexedPicture balls_picture(int index) {
    static const std::uint32_t BALL_COLOURS[4][3] = {{0x2080ff, 0x20d0ff, 0x8040ff},
                                                     {0xffb020, 0xff7010, 0xffe060},
                                                     {0xff2080, 0xc020ff, 0xff4040},
                                                     {0x30e060, 0x10b0a0, 0xb0ff40}};
    static const std::uint32_t GROUND[4] = {0x081030, 0x201008, 0x200818, 0x06180c};
    Random random(0xBA11ull + static_cast<std::uint64_t>(index) * 31337ull);
    const int size = 128;
    struct Ball { double x, y, r; Colour colour; };
    std::vector<Ball> balls;
    // 7, 9, 11 or 13 balls; placement gives up after 400 tries, so fewer are possible.
    int count = 7 + index * 2;
    for (int attempt = 0; attempt < 400 && static_cast<int>(balls.size()) < count; ++attempt) {
        // The densest set has smaller balls so that 13 can fit.
        double r = random.range(0.06, 0.16) * (index == 3 ? 0.8 : 1.0);
        double x = random.uniform(), y = random.uniform();
        bool free = true;
        for (const Ball& b : balls)
            if (distance2d(wrapped_delta(x - b.x), wrapped_delta(y - b.y)) < (r + b.r) * 0.85) free = false;
        if (free) balls.push_back({x, y, r, hex_colour(BALL_COLOURS[index][random.below(3)])});
    }
    // Ascending radius, so the loop below draws the biggest balls last, on top.
    std::sort(balls.begin(), balls.end(), [](const Ball& a, const Ball& b) { return a.r < b.r; });
    // A vector of length about 1 (0.2025 + 0.36 + 0.4356 = 0.998).
    const double lx = -0.45, ly = -0.6, lz = 0.66;  // light from the upper left
    Canvas canvas(size, size);
    Colour ground = hex_colour(GROUND[index]);
    std::uint32_t seed = static_cast<std::uint32_t>(random.next());
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            double x = (px + 0.5) / size, y = (py + 0.5) / size;
            // Periodic ground noise, so the background tiles along with the balls.
            double n = 0.5 + 0.5 * tile_fbm(x, y, 3, 4, seed);
            Colour c = scale(ground, 0.6 + 0.9 * n);
            // Soft shadows first, then the balls, smallest first so big ones lie on top.
            for (const Ball& b : balls) {
                // The shadow is offset down and right, away from the light; it darkens by 60%
                // inside half a radius and fades out by 1.15 radii.
                double d = distance2d(wrapped_delta(x - b.x - 0.02), wrapped_delta(y - b.y - 0.03));
                c = scale(c, 1.0 - 0.6 * smoothstep(b.r * 1.15, b.r * 0.5, d));
            }
            for (const Ball& b : balls) {
                // Offsets in units of this ball's radius, so d2 < 1 inside it.
                double dx = wrapped_delta(x - b.x) / b.r, dy = wrapped_delta(y - b.y) / b.r;
                double d2 = dx * dx + dy * dy;
                // Pixels inside the rim plus 0.5, clamped: a one-pixel anti-aliased edge. With r =
                // 0.1, the rim is 12.8 px from the centre and gets 0.5 coverage.
                double edge = clamp01((1.0 - std::sqrt(d2)) * b.r * size + 0.5);
                if (edge <= 0) continue;
                // Height of the unit sphere here, the z of the surface normal.
                double nz = std::sqrt(std::max(0.0, 1.0 - d2));
                double diffuse = std::max(0.0, dx * lx + dy * ly + nz * lz);
                // Reflection of the light about the normal, seen from straight ahead.
                double rz = 2 * (dx * lx + dy * ly + nz * lz) * nz - lz;
                // The high power keeps the highlight a small spot.
                double specular = std::pow(std::max(0.0, rz), 28.0);
                // Brightens the silhouette, where nz falls to 0.
                double rim = std::pow(1.0 - nz, 3.0);
                Colour shade = add(scale(b.colour, 0.12 + 0.8 * diffuse), scale(rgb(1, 1, 1), 0.9 * specular));
                shade = add(shade, scale(b.colour, 0.5 * rim));
                c = mix(c, shade, edge);
            }
            canvas.at(px, py) = c;
        }
    return quantize(canvas);
}

// Shape and colours come from two separate Random streams, so second_look changes only the palette
// and the pattern stays identical.
IndexedPicture palette_picture(int index, bool second_look) {
    static const int FAMILIES[6] = {PATTERN_PLASMA, PATTERN_RINGS, PATTERN_MARBLE, PATTERN_CLOUDS, PATTERN_BLOBS,
                                    PATTERN_WOOD};
    Random shape(0x9A1ull + static_cast<std::uint64_t>(index) * 6151ull);
    Random colours(0x9A2ull + static_cast<std::uint64_t>(index) * 6151ull + (second_look ? 99991ull : 0ull));
    const int size = 256;
    // Detail stays 1 even at 256 pixels, for fewer, larger features.
    Pattern pattern = make_pattern(FAMILIES[index], shape, size, 1);
    std::vector<double> values = sample_pattern(pattern, size);
    IndexedPicture out = make_indexed(size, size);
    set_palette(out, background_palette(colours, false));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // A strip across the top shows the palette itself, the rest uses it.
            std::uint8_t v = y < 24 ? static_cast<std::uint8_t>(x) : palette_index(values[y * size + x]);
            // A two-row band of entry 0 separates the strip from the picture.
            if (y == 24 || y == 25) v = 0;
            out.pixels[y * size + x] = v;
        }
    return out;
}

IndexedPicture fire_picture() {
    // Flames rising from the bottom edge into a dark top, with glowing embers.
    // The 3D plane keeps burning this picture frame by frame from here on.
    const int size = 256;
    IndexedPicture out = make_indexed(size, size);
    set_palette(out, fire_palette());
    Random random(0xF14Eull);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            double x = static_cast<double>(px) / size, y = static_cast<double>(py) / size;
            // Fixed seeds, so the flames come out the same on every call.
            double turbulence = tile_fbm(x, y * 0.5, 6, 5, 17u);
            // Nine sine tongues across the width, their phase bent by noise.
            double tongues = 0.5 + 0.5 * std::sin(TAU * 9 * x + 3.0 * tile_fbm(x, y, 4, 3, 29u));
            // The tongue term grows with y, so tongues pull the flames down most near the bottom.
            double height = y + 0.35 * turbulence - 0.25 * tongues * y;  // 0 at the top, 1 at the bottom
            double heat = smoothstep(0.45, 1.05, height);
            // Heat 0.5 (height 0.75) gives 0.245, index 62. The 0.98 caps flames at index 250,
            // leaving 251..255 to embers only.
            out.pixels[py * size + px] = palette_index(heat * heat * 0.98);
        }
    for (int i = 0; i < 260; ++i) {  // embers
        // Embers fall in the top three quarters, rows 0..191.
        int ex = random.below(size), ey = random.below(size * 3 / 4);
        int heat = random.between(120, 255);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                // The modulo wraps a 2x2 ember at the right edge back to column 0.
                std::uint8_t& p = out.pixels[((ey + dy) % size) * size + (ex + dx) % size];
                // The max keeps a hotter flame pixel. Heat 200 gives 200 at the corner, 140 beside
                // it and 80 diagonally.
                p = static_cast<std::uint8_t>(std::max<int>(p, heat - 60 * (dx + dy)));
            }
    }
    return out;
}

IndexedPicture flare_picture() {
    const int size = 256;
    Canvas canvas(size, size);
    const double cx = 104, cy = 112;
    struct Ghost { double t, r; Colour colour; };
    const Ghost ghosts[] = {{0.5, 10, hex_colour(0x40ff80)}, {0.8, 5, hex_colour(0xffa040)},
                            {1.3, 18, hex_colour(0x4080ff)}, {1.6, 8, hex_colour(0xff40c0)},
                            {2.1, 26, hex_colour(0x80ffff)}};
    // From the flare centre to the picture centre: (24, 16).
    const double axis_x = 128 - cx, axis_y = 128 - cy;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double dx = x - cx, dy = y - cy;
            double r = distance2d(dx, dy), a = std::atan2(dy, dx);
            // A sharp core plus a wide, fainter glow.
            double core = std::exp(-r / 9.0) + 0.45 * std::exp(-r / 38.0);
            // |cos 3a| peaks six times per turn and |cos 8a| sixteen; the high powers make them
            // thin spikes, the second set shorter and fainter.
            double rays = std::pow(std::fabs(std::cos(3 * a)), 60.0) * std::exp(-r / 70.0) * 0.8 +
                          std::pow(std::fabs(std::cos(8 * a + 0.3)), 30.0) * std::exp(-r / 35.0) * 0.4;
            // Thin vertically (1.6 px falloff) and long horizontally (110 px): a horizontal
            // streak.
            double streak = std::exp(-std::fabs(dy) / 1.6) * std::exp(-std::fabs(dx) / 110.0) * 0.9;
            // A ring about 3 px wide at radius 70.
            double halo = std::exp(-std::pow((r - 70) / 3.0, 2.0)) * 0.25;
            Colour c = add(scale(rgb(1.0, 0.92, 0.75), core + rays), scale(rgb(0.6, 0.8, 1.0), streak));
            c = add(c, scale(rgb(0.7, 0.5, 1.0), halo));
            for (const Ghost& g : ghosts) {
                // Ghosts sit on the line through both centres: t = 0.5 lands on (128, 128), t = 1
                // would mirror the flare, and t = 2.1 gives about (205, 179).
                double gx = cx + axis_x * 2 * g.t, gy = cy + axis_y * 2 * g.t;
                double d = distance2d(x - gx, y - gy);
                // A 2 px soft edge; brightness rises from 0.18 at the ghost's centre to 0.43 at
                // its rim.
                double disc = smoothstep(g.r + 1, g.r - 1, d) * (0.18 + 0.25 * (d / g.r));
                c = add(c, scale(g.colour, disc));
            }
            // The sums above can exceed 1, so each channel is clamped before quantizing.
            canvas.at(x, y) = rgb(clamp01(c.r), clamp01(c.g), clamp01(c.b));
        }
    return quantize(canvas);
}

IndexedPicture snow_picture() {
    const int w = 160, h = 128;
    Canvas canvas(w, h);
    Random random(0x5C11EEull);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Vertical sky gradient, dark blue at the top to purple at the bottom.
            double t = y / (h - 1.0);
            Colour sky = mix(hex_colour(0x050a24), hex_colour(0x3a2a6a), t);
            double moon = distance2d(x - 122.0, y - 26.0);
            // Moon disc at (122, 26), about 10 px radius, with a 1.5 px soft edge.
            sky = mix(sky, hex_colour(0xf0f0ff), smoothstep(11.5, 10.0, moon));
            sky = add(sky, scale(hex_colour(0x6070c0), 0.35 * std::exp(-moon / 18.0)));
            canvas.at(x, y) = sky;
        }
    for (int i = 0; i < 60; ++i) {  // stars
        // Stars only in the upper half.
        int x = random.below(w), y = random.below(h / 2);
        canvas.at(x, y) = add(canvas.at(x, y), scale(rgb(0.8, 0.85, 1.0), random.range(0.3, 0.8)));
    }
    // Two snowy hills, the near one brighter.
    for (int layer = 0; layer < 2; ++layer) {
        // The far hill is darker and drawn first; the near, brighter one is drawn over it.
        double base = layer == 0 ? 88 : 104, amp = layer == 0 ? 10 : 8;
        Colour snow = layer == 0 ? hex_colour(0x8090c8) : hex_colour(0xd8e0ff);
        for (int x = 0; x < w; ++x) {
            double top = base - amp * std::sin(x * 0.035 + layer * 2.0) - 4 * std::sin(x * 0.11 + layer);
            for (int y = 0; y < h; ++y) {
                // Coverage is 0.5 on the hill line, giving a one-pixel anti-aliased edge.
                double cover = clamp01(y - top + 0.5);
                if (cover <= 0) continue;
                // Snow darkens by up to 25% over the 30 px below the hill top.
                double shade = 1.0 - 0.25 * clamp01((y - top) / 30.0);
                canvas.at(x, y) = mix(canvas.at(x, y), scale(snow, shade), cover);
            }
        }
    }
    for (int i = 0; i < 140; ++i) {  // falling flakes
        double fx = random.range(0, w), fy = random.range(0, h), r = random.range(0.5, 1.8);
        // The 3 px box holds the whole flake, whose largest edge is 1.8 + 0.8 = 2.6 px.
        for (int y = static_cast<int>(fy - 3); y <= fy + 3; ++y)
            for (int x = static_cast<int>(fx - 3); x <= fx + 3; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                double a = smoothstep(r + 0.8, r - 0.4, distance2d(x + 0.5 - fx, y + 0.5 - fy));
                canvas.at(x, y) = mix(canvas.at(x, y), rgb(1, 1, 1), a * 0.9);
            }
    }
    return quantize(canvas);
}

IndexedPicture stripes_picture(bool second_look) {
    // Stars over waving stripes, lit like a ribbon in the wind.
    const int w = 160, h = 128;
    Canvas canvas(w, h);
    Colour a = second_look ? hex_colour(0x20e0ff) : hex_colour(0xff3050);
    Colour b = second_look ? hex_colour(0xff40d0) : hex_colour(0x3050ff);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double wave = 6.0 * std::sin(x * 0.05 + y * 0.01);
            // Nine stripes over the height, shifted up to 6 px by the wave.
            double s = (y + wave) / h * 9.0;
            int stripe = static_cast<int>(std::floor(s));
            // Pixels to the nearer stripe border (about 14.2 px per stripe); smoothstep then
            // darkens a 1.5 px seam.
            double edge = std::min(s - stripe, stripe + 1 - s) * (h / 9.0);
            // Same phase as the wave, offset by 0.6, so the light rolls along the folds; the
            // factor below spans 0.1..0.9.
            double light = 0.5 + 0.5 * std::cos(x * 0.05 + y * 0.01 - 0.6);
            // Near the top, y + wave can be negative, giving stripe -1; -1 & 1 is 1, so colours
            // still alternate.
            Colour c = (stripe & 1) ? b : a;
            canvas.at(x, y) = scale(c, (light * 0.8 + 0.1) * smoothstep(0.0, 1.5, edge));
        }
    Random random(second_look ? 0x57A2ull : 0x57A1ull);
    for (int i = 0; i < 16; ++i) {
        // Centres stay 8 px inside the edges; the 12 px box holds the largest star (5.5 + 0.7 px).
        double sx = random.range(8, w - 8), sy = random.range(8, h - 8), size = random.range(2.5, 5.5);
        double turn = random.range(0, TAU);
        for (int y = static_cast<int>(sy - 12); y <= sy + 12; ++y)
            for (int x = static_cast<int>(sx - 12); x <= sx + 12; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                double dx = x + 0.5 - sx, dy = y + 0.5 - sy;
                double ang = std::atan2(dy, dx) + turn, r = distance2d(dx, dy);
                // |cos 2.5 ang| peaks every 72 degrees, giving five points, with the radius
                // between 0.45 and 1 of size. As 2.5 * 2 pi is 5 pi, the value is continuous
                // across atan2's jump.
                double star_r = size * (0.45 + 0.55 * std::pow(std::fabs(std::cos(2.5 * ang)), 3.0));
                double cover = smoothstep(star_r + 0.7, star_r - 0.7, r);
                double glow = 0.35 * std::exp(-r / (size * 0.9));
                Colour c = add(canvas.at(x, y), scale(rgb(1, 0.95, 0.8), glow));
                canvas.at(x, y) = mix(c, rgb(1, 1, 0.92), cover);
            }
    }
    // Glow adds can exceed 1.
    for (Colour& c : canvas.pixels) c = rgb(clamp01(c.r), clamp01(c.g), clamp01(c.b));
    return quantize(canvas);
}

// make_indexed leaves every pixel at index 0, and every palette entry is the colour, so the
// picture is that colour throughout.
IndexedPicture plain_picture(int width, int height, Colour colour) {
    IndexedPicture out = make_indexed(width, height);
    Palette p;
    p.fill(colour);
    set_palette(out, p);
    return out;
}
