// Text through FreeType: anti-aliased glyph coverage drawn into grey layers,
// plus the few layer operations the text pictures need (blur, grow, paint).
#pragma once

#include <string>
#include <vector>

#include "common.h"

enum FontStyle { FONT_BOLD, FONT_REGULAR, FONT_CONDENSED_BOLD, FONT_SERIF_BOLD, FONT_MONO_BOLD, FONT_STYLES };

// Opens the DejaVu faces, found through fontconfig among the system's fonts,
// or among the fonts in `only_directory` alone when it is not empty. On failure
// returns false and sets `error` to one line per face that is missing (naming
// the face and the Debian package that provides it) or unreadable.
bool open_fonts(const std::string& only_directory, std::string& error);
void close_fonts();

int text_width(FontStyle style, int pixel_size, const std::string& text);
int text_ascent(FontStyle style, int pixel_size);  // pixels above the baseline of a capital
// Draws `text` with its left end at x and its baseline at `baseline`; coverage
// is combined with what the layer holds by taking the larger value.
void draw_text(Layer& layer, FontStyle style, int pixel_size, int x, int baseline, const std::string& text);
void draw_text_centred(Layer& layer, FontStyle style, int pixel_size, int centre_x, int baseline,
                       const std::string& text);
// Splits a paragraph into lines no wider than `max_width`.
std::vector<std::string> wrap_text(FontStyle style, int pixel_size, const std::string& text, int max_width);

// Layer operations.
Layer blurred(const Layer& layer, int radius);  // three box passes, edges clamped
Layer grown(const Layer& layer, double radius);  // largest value within the radius
Layer difference(const Layer& a, const Layer& b);  // max(a - b, 0)

// Paints `colour` over the canvas through the layer as coverage.
void paint(Canvas& canvas, const Layer& layer, Colour colour);
// Paints with a colour that depends on the pixel position.
template <typename ColourAt>
void paint_with(Canvas& canvas, const Layer& layer, ColourAt colour_at) {
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            float a = layer.at(x, y);
            if (a > 0) canvas.at(x, y) = mix(canvas.at(x, y), colour_at(x, y), a);
        }
}
// Adds `colour` times the layer onto the canvas (light, glow).
void add_light(Canvas& canvas, const Layer& layer, Colour colour, double strength);
