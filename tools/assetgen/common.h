// Records shared by the parts of the asset generator: palette pictures as
// they go into a PCX file, RGB canvases that are drawn first and reduced to a
// palette afterwards, and the seeded random generator every recipe uses.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

constexpr double TAU = 6.283185307179586;
constexpr double PI = 3.141592653589793;

// A colour with components from 0 to 1.
struct Colour {
    float r = 0, g = 0, b = 0;
};

inline Colour rgb(double r, double g, double b) {
    return Colour{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}
inline Colour mix(Colour a, Colour b, double t) {
    return rgb(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}
inline Colour scale(Colour a, double k) { return rgb(a.r * k, a.g * k, a.b * k); }
inline Colour add(Colour a, Colour b) { return rgb(a.r + b.r, a.g + b.g, a.b + b.b); }
inline Colour hex_colour(std::uint32_t v) {
    return rgb(((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0);
}

// Plain length of a 2D vector (std::hypot guards against overflow, which
// nothing here needs, at several times the cost).
inline double distance2d(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double smoothstep(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline double fract(double v) { return v - std::floor(v); }

// 256 colours; written to the file as 8-bit components.
using Palette = std::array<Colour, 256>;

// An 8-bit picture with its palette, as it is written to a PCX file.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::array<std::uint8_t, 768> palette{};  // red, green, blue per entry
};

IndexedPicture make_indexed(int width, int height);
void set_palette(IndexedPicture& picture, const Palette& palette);

// A true-colour canvas, reduced to 256 colours by quantize().
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;
    Canvas() = default;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
    Colour& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Colour& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A grey coverage layer (0..1), the output of text rendering and masks.
struct Layer {
    int width = 0;
    int height = 0;
    std::vector<float> values;
    Layer() = default;
    Layer(int w, int h) : width(w), height(h), values(static_cast<std::size_t>(w) * h, 0.0f) {}
    float& at(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
    float at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

// splitmix64: small, fast and the same everywhere. Every picture and every
// musical decision draws from its own seeded instance.
struct Random {
    std::uint64_t state;
    explicit Random(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull ^ 0x5DEECE66Dull) {}
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }  // inclusive
    bool chance(double p) { return uniform() < p; }
};

// Hash of lattice coordinates, for noise and cell patterns.
inline std::uint32_t hash3(std::int32_t a, std::int32_t b, std::uint32_t seed) {
    std::uint32_t h = seed * 0x27d4eb2du ^ static_cast<std::uint32_t>(a) * 0x85ebca6bu ^
                      static_cast<std::uint32_t>(b) * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}
inline double hash_unit(std::int32_t a, std::int32_t b, std::uint32_t seed) {
    return hash3(a, b, seed) * (1.0 / 4294967296.0);
}
inline int wrap(int v, int n) { return ((v % n) + n) % n; }
