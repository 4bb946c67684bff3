// The icon: one function gives the colour and coverage at any point of the
// unit square, and each pixel averages it over a 4x4 grid of samples, so every
// size gets its own sharp edges. Geometry is in units of the icon's width.
#include "icon.h"

#include <png.h>

#include <algorithm>

#include "common.h"
#include "quantize.h"

namespace {

constexpr double TILE_MARGIN = 1.0 / 32;  // transparent edge around the tile
constexpr double TILE_CORNER = 0.18;      // corner radius of the tile
constexpr double BIT_SIZE = 0.2;
constexpr double BIT_GAP = 0.06;
constexpr double BIT_CORNER = 0.025;
constexpr double GRID_LEFT = (1 - (3 * BIT_SIZE + 2 * BIT_GAP)) / 2;
constexpr double GRID_TOP = (1 - (2 * BIT_SIZE + BIT_GAP)) / 2;
constexpr double GRID_HEIGHT = 2 * BIT_SIZE + BIT_GAP;
constexpr double GLOW_RADIUS = 0.07;
// The lit bits, rows top down, as in the border's right-hand row of bits.
constexpr bool LIT[2][3] = {{false, true, true}, {true, true, false}};
constexpr int SAMPLES = 4;  // per pixel and axis

// Signed distance from (x, y) to a rectangle with rounded corners, given by
// its centre, half sizes and corner radius: negative inside.
double rounded_box(double x, double y, double cx, double cy, double half_w, double half_h, double corner) {
    double qx = std::abs(x - cx) - (half_w - corner), qy = std::abs(y - cy) - (half_h - corner);
    double outside = distance2d(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - corner;
}

double bit_distance(double x, double y, int row, int column) {
    double cx = GRID_LEFT + column * (BIT_SIZE + BIT_GAP) + BIT_SIZE / 2;
    double cy = GRID_TOP + row * (BIT_SIZE + BIT_GAP) + BIT_SIZE / 2;
    return rounded_box(x, y, cx, cy, BIT_SIZE / 2, BIT_SIZE / 2, BIT_CORNER);
}

// The title's gradient, white through ice blue to violet, over the grid's height.
Colour title_colour(double y) {
    double t = clamp01((y - GRID_TOP) / GRID_HEIGHT);
    return t < 0.5 ? mix(hex_colour(0xffffff), hex_colour(0x90e8ff), t * 2)
                   : mix(hex_colour(0x90e8ff), hex_colour(0xc070ff), t * 2 - 1);
}

struct Sample {
    Colour colour;
    bool inside;
};

// `line` is the width of the frame and of the unlit bits' outlines: one pixel
// at least, so the smallest sizes keep them. `glow_strength` is lower in the
// small sizes, where the glow would fill the one-pixel gaps between the bits.
Sample sample(double x, double y, double line, double glow_strength) {
    double tile = rounded_box(x, y, 0.5, 0.5, 0.5 - TILE_MARGIN, 0.5 - TILE_MARGIN, TILE_CORNER);
    if (tile >= 0) return {Colour{}, false};
    // The border's ground: lighter at the top, with its faint diagonal weave.
    double weave = 0.015 * std::sin((x + y) * TAU * 6) * std::sin((x - y) * TAU * 6);
    Colour c = add(mix(hex_colour(0x1c1444), hex_colour(0x06040f), y), rgb(weave, weave, 2 * weave));
    if (tile > -line) return {mix(hex_colour(0x6a70e0), hex_colour(0x2a2a70), y), true};

    double glow = 0;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            double d = bit_distance(x, y, row, column);
            if (LIT[row][column]) {
                if (d < 0) return {title_colour(y), true};
                glow += std::exp(-(d / GLOW_RADIUS) * (d / GLOW_RADIUS));
            } else if (d < 0 && d > -line) {
                return {hex_colour(0x303070), true};
            }
        }
    return {add(c, scale(hex_colour(0x8020c0), glow_strength * std::min(glow, 1.0))), true};
}

// A component from 0 to 1 as the show shows it: 6 bits, widened to 8.
std::uint8_t six_bit_byte(double v) {
    int c = static_cast<int>(std::lround(clamp01(v) * 63));
    return static_cast<std::uint8_t>(c << 2 | c >> 4);
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 255));
    out.push_back(static_cast<std::uint8_t>(v >> 8 & 255));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

}  // namespace

IconImage make_icon(int size) {
    IconImage icon;
    icon.size = size;
    icon.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    const double pixel = 1.0 / size;
    const double line = std::max(pixel, 0.025);
    const double glow_strength = 0.9 * std::sqrt(std::min(1.0, size / 64.0));
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Colour sum;
            int covered = 0;
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    Sample s = sample((px + (sx + 0.5) / SAMPLES) * pixel, (py + (sy + 0.5) / SAMPLES) * pixel, line,
                                      glow_strength);
                    if (!s.inside) continue;
                    sum = add(sum, s.colour);
                    ++covered;
                }
            std::uint8_t* out = &icon.rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            if (covered == 0) continue;  // transparent black
            Colour c = scale(sum, 1.0 / covered);
            out[0] = six_bit_byte(c.r);
            out[1] = six_bit_byte(c.g);
            out[2] = six_bit_byte(c.b);
            out[3] = static_cast<std::uint8_t>(std::lround(255.0 * covered / (SAMPLES * SAMPLES)));
        }
    return icon;
}

std::vector<std::uint8_t> encode_icon_png(const IconImage& icon) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.size);
    image.height = static_cast<png_uint_32>(icon.size);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, icon.rgba.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> out(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, icon.rgba.data(), 0, nullptr)) return {};
    out.resize(bytes);
    return out;
}

std::vector<std::uint8_t> encode_window_icon_bmp(const IconImage& icon) {
    const int size = icon.size;
    auto visible = [&](int i) { return icon.rgba[4 * i + 3] >= 128; };
    // The visible colours reduced to a palette; hidden pixels are black so
    // they fall on entry 0, which becomes the transparent entry.
    Canvas canvas(size, size);
    for (int i = 0; i < size * size; ++i)
        if (visible(i)) canvas.pixels[i] = rgb(icon.rgba[4 * i] / 255.0, icon.rgba[4 * i + 1] / 255.0,
                                               icon.rgba[4 * i + 2] / 255.0);
    IndexedPicture picture = quantize(canvas);
    for (int i = 0; i < size * size; ++i) {
        if (!visible(i)) {
            picture.pixels[i] = 0;
        } else if (picture.pixels[i] == 0) {
            // A visible pixel that was matched to black: the nearest other entry.
            int best = 1, best_distance = 1 << 30;
            for (int e = 1; e < 256; ++e) {
                int d = 0;
                for (int k = 0; k < 3; ++k) {
                    int delta = picture.palette[3 * e + k] - icon.rgba[4 * i + k];
                    d += delta * delta;
                }
                if (d < best_distance) best_distance = d, best = e;
            }
            picture.pixels[i] = static_cast<std::uint8_t>(best);
        }
    }
    picture.palette[0] = 255, picture.palette[1] = 0, picture.palette[2] = 255;

    const std::uint32_t row_bytes = (static_cast<std::uint32_t>(size) + 3) & ~3u;
    const std::uint32_t pixels_at = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B'), out.push_back('M');
    put32(out, pixels_at + row_bytes * size);
    put32(out, 0);  // reserved
    put32(out, pixels_at);
    put32(out, 40);  // BITMAPINFOHEADER
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, static_cast<std::uint32_t>(size));  // positive: rows bottom up
    put16(out, 1);                                 // planes
    put16(out, 8);                                 // bits per pixel
    put32(out, 0);                                 // no compression
    put32(out, row_bytes * size);
    put32(out, 2835), put32(out, 2835);  // 72 dots per inch
    put32(out, 256), put32(out, 0);      // colours used, important
    for (int e = 0; e < 256; ++e) {
        out.push_back(picture.palette[3 * e + 2]);
        out.push_back(picture.palette[3 * e + 1]);
        out.push_back(picture.palette[3 * e]);
        out.push_back(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        const std::uint8_t* row = &picture.pixels[static_cast<std::size_t>(y) * size];
        out.insert(out.end(), row, row + size);
        out.insert(out.end(), row_bytes - size, 0);
    }
    return out;
}
