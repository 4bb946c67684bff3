// FreeType glue. Glyphs are rendered with light hinting into 8-bit coverage
// and pens advance in 26.6 fixed point with the fonts' kerning. The faces are
// found through fontconfig by family, style and width, never by file name, so
// they are read wherever the system keeps them.
#include "text.h"

#include "font_files.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

// A face as fontconfig names it, and the Debian package that provides it.
struct FaceName {
    // Family, style and width go to the fontconfig search; package only appears in the error text
    // for a face that is not found.
    const char* family;
    const char* style;
    int width;  // fontconfig's width: 100 normal, 87 semi-condensed
    const char* package;
};

// Indexed by FontStyle. "DejaVu Sans" alone would also match the condensed
// faces, which list it as a second family name: the width tells them apart.
const FaceName FACE_NAMES[FONT_STYLES] = {
    {"DejaVu Sans", "Bold", FC_WIDTH_NORMAL, "fonts-dejavu-core"},
    {"DejaVu Sans", "Book", FC_WIDTH_NORMAL, "fonts-dejavu-core"},
    {"DejaVu Sans Condensed", "Bold", FC_WIDTH_SEMICONDENSED, "fonts-dejavu-extra"},
    {"DejaVu Serif", "Bold", FC_WIDTH_NORMAL, "fonts-dejavu-core"},
    {"DejaVu Sans Mono", "Bold", FC_WIDTH_NORMAL, "fonts-dejavu-core"},
};

// Shared by every text function. open_fonts fills them, and close_fonts releases them and sets
// them back to null so the fonts can be opened again.
FT_Library library = nullptr;
FT_Face faces[FONT_STYLES] = {};

// A lead byte from 0xC0, 0xE0 or 0xF0 up starts a sequence of two, three or four bytes. Any other
// byte, including a stray continuation byte, becomes a code point of its own value. A sequence cut
// off by the end keeps the bits read so far. For example, C3 A9 gives 3, then (3 << 6) | 0x29 =
// 0xE9.
std::vector<std::uint32_t> decode_utf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = c;
        int extra = 0;
        if (c >= 0xF0) cp = c & 0x07, extra = 3;
        else if (c >= 0xE0) cp = c & 0x0F, extra = 2;
        else if (c >= 0xC0) cp = c & 0x1F, extra = 1;
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

// The size is set on the shared face at each call, so metrics read afterwards belong to this size,
// whatever size an earlier call used.
FT_Face face_at(FontStyle style, int pixel_size) {
    FT_Face face = faces[style];
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
    return face;
}

constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_TARGET_LIGHT;

// Walks the glyphs of `text`, calling visit(face, pen_x_26_6) after loading each.
template <typename Visit>
long walk_glyphs(FontStyle style, int pixel_size, const std::string& text, Visit visit) {
    FT_Face face = face_at(style, pixel_size);
    long pen = 0;
    FT_UInt previous = 0;
    for (std::uint32_t cp : decode_utf8(text)) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // Kerning is skipped when either glyph is missing. The pair offset, in 26.6 units, moves
        // the pen before the glyph is visited.
        if (previous != 0 && index != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern);
            pen += kern.x;
        }
        // A glyph that fails to load is neither visited nor advanced over. It still becomes the
        // left side of the next kerning pair.
        if (FT_Load_Glyph(face, index, LOAD_FLAGS) == 0) {
            visit(face, pen);
            pen += face->glyph->advance.x;
        }
        previous = index;
    }
    return pen;
}


}  // namespace

bool open_fonts(const std::string& only_directory, std::string& error) {
    if (!font_catalogue_open(only_directory)) {
        error = "cannot start fontconfig";
        return false;
    }
    // The library survives from an earlier call. If it cannot start, the loop below is skipped and
    // only that error is returned.
    if (library == nullptr && FT_Init_FreeType(&library) != 0) error = "cannot start FreeType";
    // Every missing face is named, each with its package, so one install
    // fixes them all.
    auto add_line = [&error](const std::string& line) {
        if (!error.empty()) error += '\n';
        error += line;
    };
    for (int s = 0; s < FONT_STYLES && library != nullptr; ++s) {
        const FaceName& name = FACE_NAMES[s];
        const std::string face = std::string(name.family) + " " + name.style;
        int index = 0;
        const std::string path = font_catalogue_find(name.family, name.style, name.width, index);
        if (path.empty()) {
            add_line("font not found: " + face + " (install the " + name.package + " package)");
        } else if (FT_New_Face(library, path.c_str(), index, &faces[s]) != 0) {
            add_line("cannot read the font " + path + " (" + face + ")");
        }
    }
    // Reached on every path after the catalogue opened, including a FreeType failure.
    font_catalogue_close();
    return error.empty();
}

void close_fonts() {
    for (FT_Face& f : faces)
        if (f) FT_Done_Face(f), f = nullptr;
    if (library) FT_Done_FreeType(library), library = nullptr;
}

int text_width(FontStyle style, int pixel_size, const std::string& text) {
    long pen = walk_glyphs(style, pixel_size, text, [](FT_Face, long) {});
    // Rounds the 26.6 pen to whole pixels: a pen of 650 (10.16 px) gives (650 + 32) >> 6 = 10.
    return static_cast<int>((pen + 32) >> 6);
}

int text_ascent(FontStyle style, int pixel_size) {
    FT_Face face = face_at(style, pixel_size);
    // The top of a capital H stands for the ascent. If H cannot be loaded, three quarters of the
    // size is used, for example 15 for 20 pixels.
    if (FT_Load_Char(face, 'H', LOAD_FLAGS) != 0) return pixel_size * 3 / 4;
    return static_cast<int>((face->glyph->metrics.horiBearingY + 32) >> 6);
}

void draw_text(Layer& layer, FontStyle style, int pixel_size, int x, int baseline, const std::string& text) {
    walk_glyphs(style, pixel_size, text, [&](FT_Face face, long pen) {
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
        const FT_Bitmap& bm = face->glyph->bitmap;
        // The pen is rounded to pixels before the bitmap offset is added. bitmap_top counts upward
        // from the baseline, while rows go down, hence the subtraction.
        int left = x + static_cast<int>((pen + 32) >> 6) + face->glyph->bitmap_left;
        int top = baseline - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            int py = top + static_cast<int>(row);
            // Rows and columns outside the layer are skipped one at a time, so text may run past
            // any edge.
            if (py < 0 || py >= layer.height) continue;
            for (unsigned col = 0; col < bm.width; ++col) {
                int px = left + static_cast<int>(col);
                if (px < 0 || px >= layer.width) continue;
                float v = bm.buffer[row * bm.pitch + col] / 255.0f;
                float& dst = layer.at(px, py);
                dst = std::max(dst, v);
            }
        }
    });
}

void draw_text_centred(Layer& layer, FontStyle style, int pixel_size, int centre_x, int baseline,
                       const std::string& text) {
    // Integer halving of the width: width 101 centred at 200 starts at x 150.
    draw_text(layer, style, pixel_size, centre_x - text_width(style, pixel_size, text) / 2, baseline, text);
}

// Words are split on single spaces only, and the empty words from repeated spaces are dropped. The
// first word on a line is always accepted, so a word wider than max_width gets its own over-wide
// line. The whole candidate line is measured, so kerning between words counts.
std::vector<std::string> wrap_text(FontStyle style, int pixel_size, const std::string& text, int max_width) {
    std::vector<std::string> lines;
    std::string line, word;
    auto flush_word = [&]() {
        if (word.empty()) return;
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && text_width(style, pixel_size, candidate) > max_width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') flush_word();
        else word += c;
    }
    flush_word();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

Layer blurred(const Layer& layer, int radius) {
    // Each pass sums rows from a into b, then columns from b back into a, so a holds the result.
    // Three box passes of width 2 * radius + 1 approximate a Gaussian, and radius 0 returns a
    // copy.
    Layer a = layer, b = layer;
    const int w = layer.width, h = layer.height;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                // Clamped indices repeat the border value instead of fading toward zero at the
                // edge.
                for (int k = -radius; k <= radius; ++k) s += a.at(std::clamp(x + k, 0, w - 1), y);
                b.at(x, y) = s / (2 * radius + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) s += b.at(x, std::clamp(y + k, 0, h - 1));
                a.at(x, y) = s / (2 * radius + 1);
            }
    }
    return a;
}

Layer grown(const Layer& layer, double radius) {
    Layer out(layer.width, layer.height);
    const int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy) {
                int yy = y + dy;
                if (yy < 0 || yy >= layer.height) continue;
                for (int dx = -r; dx <= r; ++dx) {
                    int xx = x + dx;
                    if (xx < 0 || xx >= layer.width) continue;
                    // Searches a square with r = ceil(radius). For radius 2, distance 1 weighs 1,
                    // distance 2 weighs 0.5, sqrt(5) about 0.26, and sqrt(8) nothing.
                    double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
                    // Soft rim: neighbours at the radius count partly.
                    double weight = clamp01(radius + 0.5 - d);
                    best = std::max(best, static_cast<float>(layer.at(xx, yy) * weight));
                }
            }
            out.at(x, y) = best;
        }
    return out;
}

Layer difference(const Layer& a, const Layer& b) {
    Layer out(a.width, a.height);
    // Values are paired by index, so both layers need the same size.
    for (std::size_t i = 0; i < a.values.size(); ++i) out.values[i] = std::max(0.0f, a.values[i] - b.values[i]);
    return out;
}

void paint(Canvas& canvas, const Layer& layer, Colour colour) {
    paint_with(canvas, layer, [colour](int, int) { return colour; });
}

void add_light(Canvas& canvas, const Layer& layer, Colour colour, double strength) {
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            double a = layer.at(x, y) * strength;
            // Pixels where layer times strength is not positive stay as they are.
            if (a > 0) canvas.at(x, y) = add(canvas.at(x, y), scale(colour, a));
        }
}
