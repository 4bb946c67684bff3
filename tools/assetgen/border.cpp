// The border around the picture. Only rows 0..35 (above the picture) and
// 164..199 (below it) stay visible: the title at the top, a quiet frame at the
// bottom. The rows in between are covered by the picture every frame.
#include "border.h"

#include "common.h"
#include "text.h"

namespace {

constexpr int TOP_END = 36, BOTTOM_START = 164;

Colour ground(int y) {
    // Darkest at the screen's edges, a little lighter towards the picture.
    if (y < TOP_END) return mix(hex_colour(0x04030c), hex_colour(0x120c2c), y / 35.0);
    if (y >= BOTTOM_START) return mix(hex_colour(0x120c2c), hex_colour(0x04030c), (y - BOTTOM_START) / 35.0);
    return hex_colour(0x04030c);
}

void bits_row(Layer& lit, Layer& unlit, int left, int top, int value) {
    for (int b = 0; b < 6; ++b)
        for (int dy = 0; dy < 5; ++dy)
            for (int dx = 0; dx < 5; ++dx) {
                bool on = (value >> (5 - b)) & 1;
                bool rim = dx == 0 || dy == 0 || dx == 4 || dy == 4;
                if (on) lit.at(left + b * 8 + dx, top + dy) = 1.0f;
                else if (rim) unlit.at(left + b * 8 + dx, top + dy) = 1.0f;
            }
}

}  // namespace

std::vector<std::uint8_t> make_border() {
    const int w = BORDER_WIDTH, h = BORDER_HEIGHT;
    Canvas canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A faint diagonal weave in the visible bands.
            double weave = (y < TOP_END || y >= BOTTOM_START) ? 0.012 * std::sin((x + y) * 0.7) * std::sin((x - y) * 0.7) : 0;
            canvas.at(x, y) = add(ground(y), rgb(weave, weave, weave * 2));
        }
    // Thin lines that frame the picture, fading out towards the sides.
    for (int x = 0; x < w; ++x) {
        double fade = smoothstep(0, 90, x) * smoothstep(w, w - 90, x);
        canvas.at(x, 33) = mix(canvas.at(x, 33), hex_colour(0x6a70e0), 0.8 * fade);
        canvas.at(x, 34) = mix(canvas.at(x, 34), hex_colour(0x2a2a70), 0.8 * fade);
        canvas.at(x, 165) = mix(canvas.at(x, 165), hex_colour(0x2a2a70), 0.8 * fade);
        canvas.at(x, 166) = mix(canvas.at(x, 166), hex_colour(0x6a70e0), 0.6 * fade);
    }
    // The title.
    Layer title(w, h);
    draw_text_centred(title, FONT_BOLD, 24, w / 2, 26, "sixbit");
    add_light(canvas, blurred(title, 4), hex_colour(0x8020c0), 1.1);
    paint_with(canvas, title, [](int, int y) {
        double t = clamp01((y - 8) / 18.0);
        return t < 0.5 ? mix(hex_colour(0xffffff), hex_colour(0x90e8ff), t * 2)
                       : mix(hex_colour(0x90e8ff), hex_colour(0xc070ff), t * 2 - 1);
    });
    // Six bits on either side of the title, and a quiet row of them below.
    Layer lit(w, h), unlit(w, h);
    bits_row(lit, unlit, 40, 15, 0x2D);
    bits_row(lit, unlit, w - 40 - 45, 15, 0x1E);
    paint(canvas, lit, hex_colour(0x70a0ff));
    paint(canvas, unlit, hex_colour(0x303070));
    Layer small(w, h);
    draw_text_centred(small, FONT_CONDENSED_BOLD, 9, w / 2, 184, "160 x 128 \xC2\xB7 six bits per component");
    paint(canvas, small, hex_colour(0x3c3a78));

    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        const Colour& c = canvas.pixels[i];
        out[4 * i] = 0;
        out[4 * i + 1] = static_cast<std::uint8_t>(std::lround(clamp01(c.r) * 255));
        out[4 * i + 2] = static_cast<std::uint8_t>(std::lround(clamp01(c.g) * 255));
        out[4 * i + 3] = static_cast<std::uint8_t>(std::lround(clamp01(c.b) * 255));
    }
    return out;
}
