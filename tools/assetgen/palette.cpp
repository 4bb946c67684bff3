// Palette construction. Themed stop lists give the hand-picked looks; the
// generator mixes them with random cosine palettes so no two pictures share one.
#include "palette.h"

#include <algorithm>

namespace {

// Hand-picked themes, dark to bright.
const std::vector<std::vector<std::uint32_t>> THEMES = {
    {0x05010a, 0x3a0a4a, 0xb0206a, 0xff8a3c, 0xfff2b0},  // sunset
    {0x000814, 0x003566, 0x1a8fc4, 0x7fe3f0, 0xf0ffff},  // ocean ice
    {0x0a0500, 0x4a2a00, 0xb07010, 0xf0c040, 0xfff8d0},  // gold
    {0x020a02, 0x0a3a10, 0x30a030, 0xb0f040, 0xf8ffd0},  // toxic
    {0x08000c, 0x400070, 0xa020e0, 0xff70c0, 0xffe0f8},  // neon violet
    {0x000408, 0x083040, 0x10a080, 0x80ffb0, 0xe0fff0},  // aurora
    {0x0a0302, 0x502010, 0xa05028, 0xe0a070, 0xfff0e0},  // copper
    {0x04040c, 0x202050, 0x6060b0, 0xb0b0f0, 0xffffff},  // steel lavender
    {0x000000, 0x500000, 0xd02000, 0xffa000, 0xffffa0},  // lava
    {0x02080a, 0x104048, 0x20a0a0, 0xa0f0d0, 0xfffff0},  // mint
    {0x080010, 0x201060, 0x2060d0, 0xf0d040, 0xffffff},  // royal
    {0x100408, 0x601030, 0xe04070, 0x40e0e0, 0xf0ffff},  // candy
    {0x000000, 0x0a2a0a, 0x3a6a1a, 0xb0c060, 0xf0f0d0},  // forest
    {0x040008, 0x2a0040, 0x006a8a, 0x40ffd0, 0xffffa0},  // electric
    {0x0a0604, 0x3c2c20, 0x8a7058, 0xd0c0a0, 0xfffaf0},  // sand
    {0x000000, 0x202020, 0x707070, 0xc0c0d0, 0xffffff},  // silver
    {0x06000a, 0x60004a, 0xff2060, 0xffd030, 0x60ffff},  // arcade
    {0x000a10, 0x00304a, 0x6010a0, 0xff50a0, 0xfff0a0},  // dusk
};

}  // namespace

Colour hsv(double hue, double saturation, double value) {
    double h = fract(hue) * 6.0;
    int sector = static_cast<int>(h);
    double f = h - sector;
    double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    switch (sector) {
        case 0: return rgb(value, t, p);
        case 1: return rgb(q, value, p);
        case 2: return rgb(p, value, t);
        case 3: return rgb(p, q, value);
        case 4: return rgb(t, p, value);
        default: return rgb(value, p, q);
    }
}

double hue_of(Colour c) {
    double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    if (mx <= mn) return 0;
    if (mx == c.r) return fract(((c.g - c.b) / (mx - mn)) / 6.0);
    if (mx == c.g) return ((c.b - c.r) / (mx - mn) + 2) / 6.0;
    return ((c.r - c.g) / (mx - mn) + 4) / 6.0;
}

Colour shift_hue(Colour c, double turns) {
    double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    if (mx <= mn) return c;
    return hsv(hue_of(c) + turns, (mx - mn) / mx, mx);
}

Palette gradient_palette(const std::vector<Colour>& stops, bool cyclic) {
    Palette p;
    const int n = static_cast<int>(stops.size());
    const int segments = cyclic ? n : n - 1;
    for (int i = 0; i < 256; ++i) {
        double pos = (cyclic ? i / 256.0 : i / 255.0) * segments;
        int s = static_cast<int>(pos);
        if (s >= segments) s = segments - 1;
        double f = smoothstep(0, 1, pos - s) * 0.5 + (pos - s) * 0.5;  // soften the corners a little
        p[i] = mix(stops[s], stops[(s + 1) % n], f);
    }
    return p;
}

Palette cosine_palette(Colour a, Colour b, Colour c, Colour d) {
    Palette p;
    for (int i = 0; i < 256; ++i) {
        double t = i / 256.0;
        p[i] = rgb(clamp01(a.r + b.r * std::cos(TAU * (c.r * t + d.r))),
                   clamp01(a.g + b.g * std::cos(TAU * (c.g * t + d.g))),
                   clamp01(a.b + b.b * std::cos(TAU * (c.b * t + d.b))));
    }
    return p;
}

Palette background_palette(Random& random, bool cyclic) {
    int kind = random.below(3);
    if (kind == 0) {
        std::vector<Colour> stops;
        for (std::uint32_t v : THEMES[random.below(static_cast<int>(THEMES.size()))]) stops.push_back(hex_colour(v));
        if (random.chance(0.3)) {  // a hue-shifted variant of the theme
            double shift = random.range(0.1, 0.9);
            for (Colour& s : stops) s = shift_hue(s, shift);
        }
        if (cyclic) {
            // Up and back down again, so the ends meet.
            std::vector<Colour> loop = stops;
            for (int i = static_cast<int>(stops.size()) - 2; i > 0; --i) loop.push_back(stops[i]);
            return gradient_palette(loop, true);
        }
        return gradient_palette(stops, false);
    }
    if (kind == 1 || cyclic) {
        Colour a = rgb(random.range(0.4, 0.6), random.range(0.4, 0.6), random.range(0.4, 0.6));
        Colour b = rgb(random.range(0.35, 0.55), random.range(0.35, 0.55), random.range(0.35, 0.55));
        // One turn of each component over the palette at most, so a tiled and
        // zoomed-out background stays calm.
        Colour c = cyclic ? rgb(1, 1, 1) : rgb(random.range(0.4, 1.0), random.range(0.4, 1.0), random.range(0.4, 1.0));
        Colour d = rgb(random.uniform(), random.uniform(), random.uniform());
        return cosine_palette(a, b, c, d);
    }
    // Random hues walked from dark to bright.
    double hue = random.uniform();
    double step = random.range(-0.25, 0.25);
    std::vector<Colour> stops;
    int n = random.between(3, 5);
    for (int i = 0; i < n; ++i) {
        double v = 0.05 + 0.95 * std::pow(i / (n - 1.0), 0.8);
        double s = i == n - 1 ? random.range(0.0, 0.4) : random.range(0.6, 1.0);
        stops.push_back(hsv(hue + step * i, s, v));
    }
    return gradient_palette(stops, false);
}

Palette map_palette(Random& random) {
    std::vector<Colour> stops = {rgb(0, 0, 0)};
    double hue = random.uniform();
    double step = random.range(0.05, 0.2) * (random.chance(0.5) ? 1 : -1);
    // The maps are added onto a lit screen: their brightest is well short of white.
    stops.push_back(hsv(hue, 0.9, 0.16));
    stops.push_back(hsv(hue + step, 0.85, 0.34));
    stops.push_back(hsv(hue + 2 * step, 0.7, 0.5));
    stops.push_back(hsv(hue + 3 * step, 0.35, 0.62));
    return gradient_palette(stops, false);
}

Palette fire_palette() {
    Palette p;
    for (int i = 0; i < 256; ++i) {
        double t = i / 255.0;
        // Red rises first, then green, then blue: black, deep red, orange, yellow, white.
        p[i] = rgb(clamp01(t * 2.6), clamp01((t - 0.3) * 2.0), clamp01((t - 0.72) * 3.6));
        p[i] = rgb(std::pow(p[i].r, 1.2), std::pow(p[i].g, 1.1), p[i].b);
    }
    p[0] = rgb(0, 0, 0);
    p[255] = rgb(1, 1, 1);
    return p;
}
