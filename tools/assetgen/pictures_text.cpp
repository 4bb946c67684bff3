// Text pictures: the intro's countdown and title card, the credits, the
// scrollers, the strip at the bottom of the screen and the closing card.
// Each is drawn in true colour on black (most are added onto the screen, so
// black stays exactly black) and reduced to 256 colours.
#include <algorithm>

#include "palette.h"
#include "patterns.h"
#include "pictures.h"
#include "quantize.h"
#include "text.h"

namespace {

// One line of a laid-out page.
struct PageLine {
    FontStyle style;
    int size;
    std::string text;
    int gap;           // extra pixels above the line; a line with a gap starts a paragraph
    double hue = -1;   // a colour of its own (hue in turns), or -1 for the page's colours
};

// Where lay_out placed one line. colour_page reads rows top..bottom (inclusive) as that line's
// gradient range, and a hue of -1 means the look's own colours.
struct LaidLine {
    int top, bottom;  // rows the line's letters occupy
    double hue;
};

// The letters of a whole page as one coverage layer, plus each line's row span, so colouring can
// run a gradient per line rather than over the whole picture.
struct Page {
    Layer ink;
    std::vector<LaidLine> lines;
};

// Line height is a quarter more than the font size: size 12 gives 15 rows, size 24 gives 30.
int line_pitch(const PageLine& l) { return l.size * 5 / 4; }

// Lays the lines out centred on `centre_x` between rows `top` and `bottom`.
// Spare height goes to the top margin and the paragraph gaps, so the text
// fills the room without spreading the lines of a paragraph apart. With
// `reverse` the first line goes to the bottom (for a text that scrolls down).
Page lay_out(int width, int height, std::vector<PageLine> lines, int centre_x, int top, int bottom, bool reverse) {
    // Total the height the lines need at their natural spacing, and count one paragraph for the
    // start plus one per line that carries a gap.
    int used = 0, paragraphs = 1;
    for (const PageLine& l : lines) {
        used += line_pitch(l) + l.gap;
        if (l.gap > 0) ++paragraphs;
    }
    const int spare = std::max(0, (bottom - top) - used);
    // Worked: 300 spare rows and 3 paragraphs give extra = min(300/4, 96) = 75 per paragraph gap,
    // and margin = (300 - 75*2)/2 = 75. The cap of 96 stops a short text from drifting into
    // far-apart paragraphs; whatever the gaps don't take goes to the margins. When the lines
    // overflow, spare is 0 and the text starts flush at the top, or at the bottom in reverse.
    const int extra = std::min(spare / (paragraphs + 1), 96);
    const int margin = (spare - extra * (paragraphs - 1)) / 2;
    Page page{Layer(width, height), {}};
    // Walk the lines in page order from the top, or from the bottom up in reverse.
    int y = reverse ? bottom - margin : top + margin;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const PageLine& l = lines[k];
        // The first line never gets a gap, because the margin already does that job.
        int before = l.gap > 0 ? l.gap + extra : 0;
        if (k == 0) before = 0;
        int line_top;
        if (reverse) {
            // In reverse the cursor is the bottom edge of the next line, so it moves up by the gap
            // and the pitch before the line's top is known.
            y -= before + line_pitch(l);
            line_top = y;
        } else {
            y += before;
            line_top = y;
            y += line_pitch(l);
        }
        int ascent = text_ascent(l.style, l.size);
        // Centres the ascent inside the line's pitch: the baseline sits half of (pitch + ascent)
        // below the line's top, less one row.
        int baseline = line_top + (line_pitch(l) + ascent) / 2 - 1;
        draw_text_centred(page.ink, l.style, l.size, centre_x, baseline, l.text);
        // The recorded span runs from one row above the ascent to a quarter of the size (room for
        // descenders) plus one row below the baseline.
        page.lines.push_back({baseline - ascent - 1, baseline + l.size / 4 + 1, l.hue});
    }
    return page;
}

// Body paragraphs wrapped to width; headings and gaps kept as given.
void add_paragraph(std::vector<PageLine>& lines, FontStyle style, int size, const std::string& text, int width,
                   int gap) {
    // Only the first wrapped line carries the paragraph's gap. lay_out therefore counts it once as
    // a paragraph start and keeps the other lines at plain pitch. These lines take the default hue
    // of -1.
    bool first = true;
    for (const std::string& l : wrap_text(style, size, text, width)) {
        lines.push_back({style, size, l, first ? gap : 0});
        first = false;
    }
}

// How a page is coloured: a gradient down each line, a glow around the
// letters, optionally hollow letters with a bright rim.
struct Look {
    Colour top, bottom;
    Colour glow;
    // Scales the blurred letters that are added as light; 0 skips the glow pass entirely.
    double glow_strength;
    int glow_radius;
    bool outlined;
    double hue_per_row;  // hue turns per row down the picture
};

// Rows outside every laid line keep gradient position 0.5 and hue -1. Where two spans overlap, the
// later line wins.
Canvas colour_page(const Page& page, const Look& look) {
    Canvas canvas(page.ink.width, page.ink.height);
    std::vector<double> row_t(page.ink.height, 0.5), row_hue(page.ink.height, -1);
    for (const LaidLine& l : page.lines)
        for (int y = std::max(0, l.top); y <= l.bottom && y < page.ink.height; ++y) {
            // Worked: a line spanning rows 40..60 gives row 50 the position 0.5, halfway from
            // look.top to look.bottom.
            row_t[y] = clamp01(static_cast<double>(y - l.top) / std::max(1, l.bottom - l.top));
            row_hue[y] = l.hue;
        }
    auto tinted = [&](Colour c, int y) {
        // A line's own hue rotates every colour by the distance from the look's bottom colour to
        // that hue. The bottom of the gradient lands exactly on the line's hue, and the other
        // colours keep their relation to it.
        if (row_hue[y] >= 0) return shift_hue(c, row_hue[y] - hue_of(look.bottom));
        return look.hue_per_row != 0 ? shift_hue(c, look.hue_per_row * y) : c;
    };
    auto fill_at = [&](int, int y) { return tinted(mix(look.top, look.bottom, row_t[y]), y); };
    // The glow is added first, onto black, so the letters painted afterwards lie on top of it.
    if (look.glow_strength > 0) {
        Layer glow = blurred(page.ink, look.glow_radius);
        for (int y = 0; y < canvas.height; ++y) {
            Colour g = tinted(look.glow, y);
            for (int x = 0; x < canvas.width; ++x)
                canvas.at(x, y) = add(canvas.at(x, y), scale(g, glow.at(x, y) * look.glow_strength));
        }
    }
    if (look.outlined) {
        // The rim is the ring that growing by one pixel adds around the letters. Boosting it by
        // 1.8, capped at 1, makes the thin antialiased outline read as solid.
        Layer rim = difference(grown(page.ink, 1.0), page.ink);
        for (float& v : rim.values) v = std::min(1.0f, v * 1.8f);
        // Hollow letters keep a quarter of their gradient. The rim takes only the middle of the
        // gradient, positions 0.35 to 0.85 down the line.
        paint_with(canvas, page.ink, [&](int x, int y) { return scale(fill_at(x, y), 0.25); });
        paint_with(canvas, rim, [&](int, int y) { return tinted(mix(look.top, look.bottom, 0.35 + 0.5 * row_t[y]), y); });
    } else {
        paint_with(canvas, page.ink, fill_at);
    }
    // Adding light can push channels above 1, so every pixel is clamped before it is quantised.
    for (Colour& c : canvas.pixels) c = rgb(clamp01(c.r), clamp01(c.g), clamp01(c.b));
    return canvas;
}

// Black outside the columns and rows a scroller shows, so nothing (not even
// a glow) is added onto the screen where the window never should.
void keep_inside(Canvas& canvas, int x0, int y0, int x1, int y1) {
    // The bounds are inclusive: x1 and y1 are the last column and row kept.
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (x < x0 || x > x1 || y < y0 || y > y1) canvas.at(x, y) = rgb(0, 0, 0);
}

// Six little squares, lit by the bits of `value` (the show's six bits).
void draw_bits(Layer& lit, Layer& unlit, int centre_x, int y, int value, int cell) {
    // Worked: cell 5 gives step 8 and a row 6*8 - 3 = 45 pixels wide, so left is the centre minus
    // 22. The gap after the last square is not counted.
    int step = cell + cell / 2 + 1;
    int left = centre_x - (6 * step - (step - cell)) / 2;
    for (int b = 0; b < 6; ++b) {
        // Bit 5 is drawn leftmost, so value 1 lights only the rightmost square and 0x3F lights all
        // six.
        bool on = (value >> (5 - b)) & 1;
        for (int dy = 0; dy < cell; ++dy)
            for (int dx = 0; dx < cell; ++dx) {
                int x = left + b * step + dx, yy = y + dy;
                // Squares that fall off the layer are clipped pixel by pixel.
                if (x < 0 || yy < 0 || x >= lit.width || yy >= lit.height) continue;
                bool border = dx == 0 || dy == 0 || dx == cell - 1 || dy == cell - 1;
                // A lit square is filled in `lit`. An unlit one gets only its one-pixel border in
                // `unlit`, so it shows as an empty box.
                if (on) lit.at(x, yy) = 1.0f;
                else if (border) unlit.at(x, yy) = 1.0f;
            }
    }
}

// The largest size of `style` at which `text` fits into `width`.
int fitting_size(FontStyle style, const std::string& text, int width, int largest) {
    // Steps down one size at a time from `largest` and stops at 8, even if the text still doesn't
    // fit there.
    int size = largest;
    while (size > 8 && text_width(style, size, text) > width) --size;
    return size;
}

}  // namespace

// Index 0..2 selects the digits 5, 3 and 1, and index 3 the title card. The colour tables have
// four rows, so index must stay within 0..3.
IndexedPicture intro_picture(int index) {
    // A countdown 5, 3, 1 and the title card; they are tiled by the zoom, so the
    // ground is a seamless pattern and the letters stay clear of the edges.
    static const char* const DIGITS[3] = {"5", "3", "1"};
    static const std::uint32_t GROUND[4][2] = {
        {0x100828, 0x3a1a6a}, {0x081c28, 0x105a6a}, {0x200a08, 0x6a2a10}, {0x08081a, 0x303a7a}};
    static const std::uint32_t FILL[4][2] = {
        {0xffffff, 0xff60c0}, {0xf0ffff, 0x40e0ff}, {0xffffe0, 0xffa020}, {0xffffff, 0x80a0ff}};
    const int size = 128;
    // Each index gets its own seed, so the ground differs between the four pictures.
    Random random(0x1470ull + static_cast<std::uint64_t>(index));
    // The title card uses hexagons and the digits use rings. The loop below reads one sample per
    // pixel, row by row, to blend the two ground colours.
    Pattern ground = make_pattern(index == 3 ? PATTERN_HEXAGONS : PATTERN_RINGS, random, size, 1);
    std::vector<double> g = sample_pattern(ground, size);
    Canvas canvas(size, size);
    for (int i = 0; i < size * size; ++i)
        canvas.pixels[i] = mix(hex_colour(GROUND[index][0]), hex_colour(GROUND[index][1]), g[i]);

    Layer ink(size, size), bits(size, size), bits_off(size, size);
    if (index < 3) {
        int glyph = 132;
        int ascent = text_ascent(FONT_BOLD, glyph);
        // The baseline (size + ascent)/2 centres the digit's ascent in the 128 rows.
        draw_text_centred(ink, FONT_BOLD, glyph, size / 2, (size + ascent) / 2, DIGITS[index]);
    } else {
        // The title card stacks the name, the subtitle and the six squares at fixed rows 62, 82
        // and 94.
        draw_text_centred(ink, FONT_BOLD, 30, size / 2, 62, "sixbit");
        draw_text_centred(ink, FONT_CONDENSED_BOLD, 11, size / 2, 82, "a show in 185 seconds");
        draw_bits(bits, bits_off, size / 2, 94, 0x2D, 5);
    }
    // A black shadow, grown 3 pixels and softened, is painted under the letters so they stand
    // apart from the patterned ground. The coloured glow is added after it.
    Layer shadow = blurred(grown(ink, 3.0), 2);
    paint(canvas, shadow, rgb(0, 0, 0));
    add_light(canvas, blurred(ink, 4), hex_colour(FILL[index][1]), 0.8);
    // The letters' own rows, for a gradient from their top to their bottom.
    int top = size, bottom = 0;
    // Finds the first and last rows with any ink, so the fill gradient spans exactly the letters,
    // whether a large digit or the smaller title.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (ink.at(x, y) > 0) top = std::min(top, y), bottom = std::max(bottom, y);
    paint_with(canvas, ink, [&](int, int y) {
        return mix(hex_colour(FILL[index][0]), hex_colour(FILL[index][1]),
                   clamp01(static_cast<double>(y - top) / std::max(1, bottom - top)));
    });
    // The squares use the second fill colour, and the unlit ones use half of it.
    paint(canvas, bits, hex_colour(FILL[index][1]));
    paint(canvas, bits_off, scale(hex_colour(FILL[index][1]), 0.5));
    return quantize(canvas);
}

// role (0..3) selects the word, the notes, the hues and the square pattern. Look 1 outlines the
// word, 2 turns the hues and strengthens the glow, and 3 draws a negative; any other value gives
// the plain filled word.
IndexedPicture credit_picture(int role, int look) {
    static const char* const ROLES[4] = {"code", "graphics", "music", "script"};
    static const char* const NOTES[4][2] = {{"effects, timeline", "and the engine"},
                                            {"every picture made", "by a program"},
                                            {"synthesized in", "eight bits"},
                                            {"185 seconds on", "eleven tracks"}};
    static const std::uint32_t HUES[4][3] = {{0xe0ffff, 0x20b0ff, 0x1040ff},
                                             {0xffe0f8, 0xff40b0, 0x9020ff},
                                             {0xfff0c0, 0xffa020, 0xff3010},
                                             {0xf0ffd0, 0x60ff60, 0x00a090}};
    const int size = 128;
    Layer word(size, size), notes(size, size), bits(size, size), bits_off(size, size), rule(size, size);
    // The role word shrinks from 36 until it fits 116 columns, so a long word can come out smaller
    // than a short one.
    int word_size = fitting_size(FONT_BOLD, ROLES[role], 116, 36);
    draw_text_centred(word, FONT_BOLD, word_size, size / 2, 66, ROLES[role]);
    draw_text_centred(notes, FONT_CONDENSED_BOLD, 10, size / 2, 88, NOTES[role][0]);
    draw_text_centred(notes, FONT_CONDENSED_BOLD, 10, size / 2, 100, NOTES[role][1]);
    // role + 1 lights a different pattern of squares per role; role 0 lights only the rightmost.
    draw_bits(bits, bits_off, size / 2, 16, role + 1, 6);
    // A rule on row 74 whose strength is the product of two smoothsteps over columns 24..44 and
    // 104..84, so it tapers at both ends.
    for (int x = 24; x < size - 24; ++x) rule.at(x, 74) = static_cast<float>(smoothstep(24, 44, x) * smoothstep(104, 84, x));

    Colour light = hex_colour(HUES[role][0]), mid = hex_colour(HUES[role][1]), deep = hex_colour(HUES[role][2]);
    if (look == 2) {  // second colouring: the hues turned a third of the way round
        light = shift_hue(light, 0.33), mid = shift_hue(mid, 0.33), deep = shift_hue(deep, 0.33);
    }
    Canvas canvas(size, size);
    // The word's fill runs from light at row 38 to mid at row 68 and is clamped outside those
    // rows.
    auto gradient = [&](int, int y) { return mix(light, mid, clamp01((y - 38) / 30.0)); };
    if (look == 3) {
        // Negative: a lit panel with the letters cut out of it.
        Layer panel(size, size);
        // The panel covers rows 30..107 and all columns except 6 at each side.
        for (int y = 30; y < 108; ++y)
            for (int x = 6; x < size - 6; ++x) panel.at(x, y) = 1.0f;
        paint_with(canvas, panel, [&](int, int y) { return mix(mid, deep, clamp01((y - 30) / 78.0)); });
        // The word is painted black over the panel to leave the letters as holes. A faint
        // deep-coloured blur beneath softens the cut edges.
        paint(canvas, blurred(word, 1), scale(deep, 0.25));
        paint(canvas, word, rgb(0, 0, 0));
        paint(canvas, notes, rgb(0, 0, 0));
        paint(canvas, bits, light);
        paint(canvas, bits_off, mid);
        return quantize(canvas);
    }
    // The glow is added before the letters; look 2 gets a stronger one.
    add_light(canvas, blurred(word, 3), deep, look == 2 ? 1.4 : 0.9);
    if (look == 1) {
        // Outlined: a bright rim around hollow letters.
        Layer rim = difference(grown(word, 1.5), word);
        paint_with(canvas, word, [&](int x, int y) { return scale(gradient(x, y), 0.2); });
        paint_with(canvas, rim, gradient);
    } else {
        paint_with(canvas, word, gradient);
    }
    paint(canvas, notes, mix(light, mid, 0.4));
    paint(canvas, rule, mid);
    paint(canvas, bits, light);
    paint(canvas, bits_off, scale(mid, 0.6));
    for (Colour& c : canvas.pixels) c = rgb(clamp01(c.r), clamp01(c.g), clamp01(c.b));
    return quantize(canvas);
}

// The credits that run at the end, as one tall picture; second_look changes only the colours.
IndexedPicture end_scroller(bool second_look) {
    // With 1729 rows the text is laid out from row 40 down to 168 rows above the bottom, and the
    // body is wrapped to 148 columns.
    const int width = 160, height = 1729, text_width_max = 148;
    std::vector<PageLine> lines;
    lines.push_back({FONT_BOLD, 30, "sixbit", 0});
    lines.push_back({FONT_CONDENSED_BOLD, 12, "a show in 185 seconds", 0});
    const FontStyle body = FONT_CONDENSED_BOLD;
    const int body_size = 12;
    add_paragraph(lines, body,
                  body_size,
                  "Everything you see is drawn by the processor alone, one pixel after another, into a "
                  "picture of 160 by 128.",
                  text_width_max, 24);
    add_paragraph(lines, body, body_size,
                  "Each pixel holds red, green and blue in six bits: sixty-four steps of each, 262,144 colours "
                  "in all.",
                  text_width_max, 12);
    add_paragraph(lines, body, body_size,
                  "The picture is doubled across a 320 by 240 screen and framed by a border.", text_width_max, 12);
    // Headings carry a gap of 28, so each starts a paragraph. List items carry 0 and stay tight
    // beneath their heading.
    lines.push_back({FONT_BOLD, 18, "the effects", 28});
    for (const char* e : {"a zooming background", "fading from picture", "to picture", "twirl, wobble, ripple",
                          "over 256 x 256 maps", "a rotozoomer", "a burning 3D plane", "particle swarms",
                          "with their trails", "crossfading scrollers", "palette fades", "blur and combiners"})
        lines.push_back({body, body_size, e, 0});
    lines.push_back({FONT_BOLD, 18, "the pictures", 28});
    add_paragraph(lines, body, body_size,
                  "Every picture comes out of a program: plasma, rings, noise, cells and tilings, each with a "
                  "palette of its own. The letters are set with a real font.",
                  text_width_max, 0);
    lines.push_back({FONT_BOLD, 18, "the music", 28});
    add_paragraph(lines, body, body_size,
                  "Drums, bass, chords and a lead, synthesized into 8-bit samples, 11,025 of them every second, "
                  "changing with the scenes.",
                  text_width_max, 0);
    lines.push_back({FONT_BOLD, 18, "the numbers", 28});
    for (const char* e : {"160 x 128 pixels", "6 bits per component", "eleven tracks", "169 pictures",
                          "one border", "185 seconds"})
        lines.push_back({body, body_size, e, 0});
    lines.push_back({FONT_BOLD, 18, "thanks", 28});
    add_paragraph(lines, body, body_size,
                  "to everyone who still counts cycles and sets pixels by hand", text_width_max, 0);
    lines.push_back({FONT_BOLD, 30, "sixbit", 36});
    lines.push_back({FONT_CONDENSED_BOLD, 12, "on with the show", 0});
    // The last 128 rows stay black, so the text scrolls out of the window.
    Page page = lay_out(width, height, lines, width / 2, 40, height - 128 - 40, false);
    Look look = second_look
                    ? Look{hex_colour(0xffffa0), hex_colour(0xff5020), hex_colour(0xc01040), 0.9, 2, false, 0.0}
                    : Look{hex_colour(0xe0ffff), hex_colour(0x3080ff), hex_colour(0x2020c0), 0.9, 2, false, 0.0};
    Canvas canvas = colour_page(page, look);
    // The last 128 rows are forced black, which also clears any glow that spilled past the text.
    keep_inside(canvas, 0, 0, width - 1, height - 129);
    return quantize(canvas);
}

// The picture is 160 x 128, but only rows 56..71 keep any colour.
IndexedPicture strip_picture() {
    // Rows 56 to 71 are the strip the show lays over the bottom of the screen.
    const int width = 160, height = 128, top = 56;
    Layer title(width, height), tag(width, height);
    const char* tagline = "six bits per gun";
    int title_w = text_width(FONT_BOLD, 13, "sixbit"), tag_w = text_width(FONT_CONDENSED_BOLD, 10, tagline);
    // The title, a 6-pixel space and the tagline are centred together as one run. Both share the
    // baseline on row 68.
    int left = (width - (title_w + 6 + tag_w)) / 2;
    draw_text(title, FONT_BOLD, 13, left, top + 12, "sixbit");
    draw_text(tag, FONT_CONDENSED_BOLD, 10, left + title_w + 6, top + 12, tagline);
    Canvas canvas(width, height);
    add_light(canvas, blurred(title, 1), hex_colour(0x6020ff), 0.8);
    // The title's gradient runs over rows 58..68.
    paint_with(canvas, title, [&](int, int y) { return mix(hex_colour(0xe0ffff), hex_colour(0x30a0ff), clamp01((y - top - 2) / 10.0)); });
    paint(canvas, tag, hex_colour(0xa0b0e0));
    // A faint line on the strip's top row fades in over the first 30 columns and out over the last
    // 30.
    for (int x = 0; x < width; ++x) {
        double fade = smoothstep(0, 30, x) * smoothstep(width, width - 30, x);
        canvas.at(x, top) = add(canvas.at(x, top), scale(hex_colour(0x4060c0), 0.8 * fade));
    }
    // In one pass, pixels outside the 16 strip rows become black and pixels inside are clamped.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (y < top || y > top + 15) canvas.at(x, y) = rgb(0, 0, 0);
            else canvas.at(x, y) = rgb(clamp01(canvas.at(x, y).r), clamp01(canvas.at(x, y).g), clamp01(canvas.at(x, y).b));
    return quantize(canvas);
}

IndexedPicture closing_picture() {
    const int width = 160, height = 128;
    Layer title(width, height), thanks(width, height), roles(width, height), bits(width, height),
        bits_off(width, height), rule(width, height);
    draw_text_centred(title, FONT_BOLD, 34, width / 2, 52, "sixbit");
    draw_text_centred(thanks, FONT_BOLD, 12, width / 2, 78, "thanks for watching");
    draw_text_centred(roles, FONT_CONDENSED_BOLD, 10, width / 2, 95,
                      "code \xC2\xB7 graphics \xC2\xB7 music \xC2\xB7 script");
    // 0x3F lights all six squares.
    draw_bits(bits, bits_off, width / 2, 106, 0x3F, 5);
    // A rule on row 62 that tapers over columns 20..50 and 110..140.
    for (int x = 20; x < width - 20; ++x) rule.at(x, 62) = static_cast<float>(smoothstep(20, 50, x) * smoothstep(140, 110, x));
    Canvas canvas(width, height);
    add_light(canvas, blurred(title, 4), hex_colour(0xb01060), 1.2);
    paint_with(canvas, title, [&](int, int y) {
        // A two-stop gradient over rows 26..53. Below t = 0.5 it goes from the first colour to the
        // middle one, and above it from the middle colour to the last. For example, row 40 gives t
        // ≈ 0.52, just past the middle stop.
        double t = clamp01((y - 26) / 27.0);
        return t < 0.5 ? mix(hex_colour(0xfffff0), hex_colour(0xffc030), t * 2)
                       : mix(hex_colour(0xffc030), hex_colour(0xff3070), t * 2 - 1);
    });
    paint(canvas, rule, hex_colour(0xff7040));
    paint(canvas, thanks, hex_colour(0xf0e0ff));
    paint(canvas, roles, hex_colour(0x9080c0));
    paint(canvas, bits, hex_colour(0xffa040));
    paint(canvas, bits_off, hex_colour(0x603020));
    for (Colour& c : canvas.pixels) c = rgb(clamp01(c.r), clamp01(c.g), clamp01(c.b));
    return quantize(canvas);
}

// look selects one of the three entries in `looks`, so it must be 0..2.
IndexedPicture words_scroller(int look) {
    // Shown 144 columns wide: the text keeps to columns 0..143; the first 128
    // rows are blank so the text scrolls in.
    const int width = 160, height = 1056, shown = 144;
    struct Word { const char* text; double hue; };
    // A rainbow down the scroller; the three colour names wear their own colour.
    static const Word WORDS[] = {{"six bits", 0.55}, {"per gun", 0.6}, {"sixty-four", 0.68}, {"shades", 0.8},
                                 {"of red", 0.0}, {"of green", 0.33}, {"of blue", 0.62}, {"mixed", 0.75},
                                 {"by palettes", 0.85}, {"of 256", 0.92}, {"redrawn", 0.05}, {"every frame", 0.1},
                                 {"from nothing", 0.15}, {"but sines", 0.22}, {"and tables", 0.3},
                                 {"no gpu", 0.4}, {"no shaders", 0.47}, {"just pixels", 0.55}};
    std::vector<PageLine> lines;
    for (const Word& w : WORDS)
        lines.push_back({FONT_BOLD, fitting_size(FONT_BOLD, w.text, shown - 8, 24), w.text, 14, w.hue});
    // Layout starts 24 rows below the blank first 128 rows and is centred on the shown columns
    // rather than the full 160.
    Page page = lay_out(width, height, lines, shown / 2, 128 + 24, height - 16, false);
    Look looks[3] = {
        {hex_colour(0xffffff), hex_colour(0xff3030), hex_colour(0xff2020), 0.8, 2, false, 0.0},
        {hex_colour(0xffffff), hex_colour(0xff3030), hex_colour(0xff2020), 0.6, 2, true, 0.0},
        {hex_colour(0xffffff), hex_colour(0xffe0e0), hex_colour(0xff2020), 1.5, 3, false, 0.0},
    };
    Canvas canvas = colour_page(page, looks[look]);
    // Columns 144..159 and the first 128 rows are cleared to black.
    keep_inside(canvas, 0, 128, shown - 1, height - 1);
    return quantize(canvas);
}

IndexedPicture rules_scroller(bool second_look) {
    const int width = 160, height = 512, shown = 144;
    std::vector<PageLine> lines;
    static const char* const RULES[] = {"no floats", "in the pixel loop", "tables per frame", "63 is white",
                                        "clamp, don't wrap", "unless it looks", "better wrapped"};
    // All rules share one size: the smallest at which every rule fits 136 columns, capped at 20.
    // The heading stays at 24.
    int size = 20;
    for (const char* r : RULES) size = std::min(size, fitting_size(FONT_BOLD, r, shown - 8, 20));
    lines.push_back({FONT_BOLD, 24, "the rules", 0});
    for (const char* r : RULES) lines.push_back({FONT_BOLD, size, r, 10});
    Page page = lay_out(width, height, lines, shown / 2, 128 + 16, height - 8, false);
    Look look = second_look
                    ? Look{hex_colour(0xfff0ff), hex_colour(0xff30a0), hex_colour(0xa000ff), 1.2, 3, true, 0.0}
                    : Look{hex_colour(0xffffd0), hex_colour(0xffa000), hex_colour(0xff2000), 0.9, 2, false, 0.0};
    Canvas canvas = colour_page(page, look);
    keep_inside(canvas, 0, 128, shown - 1, height - 1);
    return quantize(canvas);
}

IndexedPicture know_scroller(bool second_look) {
    // Seen through a window that moves up from the bottom, so the text moves
    // down the screen: the first fact sits at the bottom. The first and last
    // 128 rows are blank so the text scrolls in and out.
    const int width = 128, height = 832;
    std::vector<PageLine> lines;
    // In reverse layout the heading, listed first, ends up at the bottom, and the facts climb
    // above it.
    lines.push_back({FONT_BOLD, fitting_size(FONT_BOLD, "what we know", width - 12, 16), "what we know", 8});
    static const char* const FACTS[] = {"160 x 128 pixels",  "6 bits per colour", "63 is the brightest",
                                        "a pixel: 32 bits",  "screen: 320 x 240", "doubled across",
                                        "music: 11,025 Hz",  "a byte per sample", "fire: 256 x 256",
                                        "two triangles",     "warp grid: 21 x 17", "blocks of 8 x 8",
                                        "185 seconds",       "then: the menu"};
    int size = 13;
    // The facts share one size, the smallest that fits 122 columns, at most 13.
    for (const char* f : FACTS) size = std::min(size, fitting_size(FONT_CONDENSED_BOLD, f, width - 6, 13));
    for (const char* f : FACTS) lines.push_back({FONT_CONDENSED_BOLD, size, f, 6});
    // The text stays within rows 136..696.
    Page page = lay_out(width, height, lines, width / 2, 128 + 8, height - 128 - 8, true);
    Look look = second_look
                    ? Look{hex_colour(0xffffff), hex_colour(0xffe040), hex_colour(0xff8000), 1.3, 3, false, 0.0}
                    : Look{hex_colour(0xd0fff0), hex_colour(0x20d0a0), hex_colour(0x006040), 0.8, 2, false, 0.0};
    Canvas canvas = colour_page(page, look);
    // Only rows 128..703 keep colour.
    keep_inside(canvas, 0, 128, width - 1, height - 129);
    return quantize(canvas);
}

// Places the phrases along the window's diagonal path instead of using lay_out, but colours them
// through the same Page and Look.
IndexedPicture diagonal_scroller(bool second_look) {
    // A 160 x 128 window slides from (175, 511) up and left past the top-left
    // corner; each phrase is placed where the window passes over it.
    const int width = 336, height = 640;
    // Short phrases in one or two lines, first seen first.
    static const char* const PHRASES[7][2] = {{"greetings", ""},      {"to everyone", ""}, {"who counts", "cycles"},
                                              {"and sets", "pixels"}, {"in six", "bits"},  {"keep it", "running"},
                                              {"keep it", "small"}};
    const int size = 24;
    const int ascent = text_ascent(FONT_CONDENSED_BOLD, size);
    Layer ink(width, height), sparks(width, height);
    std::vector<std::pair<int, int>> spans;
    for (int k = 0; k < 7; ++k) {
        // Phrase k is centred where the window's centre sits at path position t, from 0.06 for the
        // first phrase to 0.78 for the last.
        double t = 0.06 + 0.12 * k;
        const bool two_lines = PHRASES[k][1][0] != 0;
        int w = std::max(text_width(FONT_CONDENSED_BOLD, size, PHRASES[k][0]),
                         text_width(FONT_CONDENSED_BOLD, size, PHRASES[k][1]));
        // The window's centre starts at (255, 575) and moves 319 left and 639 up as t goes from 0
        // to 1. Worked: k = 0 gives t = 0.06, cx = lround(235.86) = 236 and cy = lround(536.66) =
        // 537.
        int cx = static_cast<int>(std::lround(175 + 80 - 319 * t));
        int cy = static_cast<int>(std::lround(511 + 64 - 639 * t));
        // Clamped so the widest line of the phrase stays 4 pixels clear of the left and right
        // edges.
        cx = std::clamp(cx, w / 2 + 4, width - w / 2 - 4);
        // A two-line phrase moves up by 9/16 of the size (13 rows at size 24) and steps 9/8 of it
        // (27 rows) between lines, so the pair sits around cy.
        int first_baseline = cy + ascent / 2 - (two_lines ? size * 9 / 16 : 0);
        for (int line = 0; line < (two_lines ? 2 : 1); ++line) {
            int baseline = first_baseline + line * (size * 9 / 8);
            draw_text_centred(ink, FONT_CONDENSED_BOLD, size, cx, baseline, PHRASES[k][line]);
            // Each drawn line's rows are kept with the same margins lay_out records, so the
            // gradient runs per line.
            spans.push_back({baseline - ascent - 1, baseline + size / 4 + 1});
        }
    }
    Random random(0x600Dull);
    // Each of the 90 tries lands near the centre's path, for t below 0.9, within 80 columns and 64
    // rows of it. Tries too near an edge are dropped so the plus shape stays inside.
    for (int i = 0; i < 90; ++i) {  // small sparks along the path
        double t = random.uniform() * 0.9;
        int x = static_cast<int>(255 - 319 * t + random.range(-80, 80));
        int y = static_cast<int>(575 - 639 * t + random.range(-64, 64));
        if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) continue;
        sparks.at(x, y) = 1.0f;
        sparks.at(x - 1, y) = sparks.at(x + 1, y) = sparks.at(x, y - 1) = sparks.at(x, y + 1) = 0.4f;
    }
    Page page{ink, {}};
    // Every span has hue -1, so the look's own gradient applies.
    for (const auto& s : spans) page.lines.push_back({s.first, s.second, -1});
    Look look = second_look
                    ? Look{hex_colour(0xffffff), hex_colour(0x40ffff), hex_colour(0x0060ff), 1.3, 3, true, 0.0}
                    : Look{hex_colour(0xffffe0), hex_colour(0xff80c0), hex_colour(0x8020c0), 0.9, 2, false, 0.0};
    Canvas canvas = colour_page(page, look);
    // The sparks are added as plain light after the page is coloured, and everything is then
    // clamped again.
    add_light(canvas, sparks, second_look ? hex_colour(0x80ffff) : hex_colour(0xffd0f0), 0.8);
    for (Colour& c : canvas.pixels) c = rgb(clamp01(c.r), clamp01(c.g), clamp01(c.b));
    return quantize(canvas);
}

IndexedPicture good_card(bool second_look) {
    const int width = 160, height = 128;
    Layer word(width, height), line(width, height), bits(width, height), bits_off(width, height);
    draw_text_centred(word, FONT_SERIF_BOLD, 46, width / 2, 66, "good");
    draw_text_centred(line, FONT_CONDENSED_BOLD, 11, width / 2, 90, "clean pixels, honest bits");
    // 0x2A and 0x15 each light alternate squares, and the two looks light opposite ones.
    draw_bits(bits, bits_off, width / 2, 102, second_look ? 0x15 : 0x2A, 5);
    Colour a = second_look ? hex_colour(0x60ffd0) : hex_colour(0xffe070);
    Colour b = second_look ? hex_colour(0x2060ff) : hex_colour(0xff4020);
    Canvas canvas(width, height);
    add_light(canvas, blurred(word, 4), b, 1.0);
    // The word fades from white at row 34 to colour a at row 68.
    paint_with(canvas, word, [&](int, int y) { return mix(rgb(1, 1, 1), a, clamp01((y - 34) / 34.0)); });
    paint(canvas, line, mix(a, rgb(1, 1, 1), 0.5));
    paint(canvas, bits, a);
    paint(canvas, bits_off, scale(b, 0.6));
    for (Colour& c : canvas.pixels) c = rgb(clamp01(c.r), clamp01(c.g), clamp01(c.b));
    return quantize(canvas);
}

IndexedPicture word_cloud(bool second_look) {
    const int width = 160, height = 128;
    static const char* const WORDS[] = {"pixel", "palette", "sine", "zoom", "blur", "fade", "warp", "plane",
                                        "swarm", "tile", "fire", "ripple", "twirl", "wobble", "scroll", "flash",
                                        "clamp", "wrap"};
    Random random(0x3070ull);
    struct Box { int x0, y0, x1, y1; };
    std::vector<Box> boxes;
    Canvas canvas(width, height);
    int n = 0;
    for (const char* w : WORDS) {
        // Sizes shrink with the word's place in the list: n = 0 gives 26, and n = 17 gives 26 -
        // 272/18 = 11.
        int size = 26 - n * 16 / 18;
        // The styles cycle through bold, condensed and serif.
        FontStyle style = (n % 3 == 0) ? FONT_BOLD : (n % 3 == 1 ? FONT_CONDENSED_BOLD : FONT_SERIF_BOLD);
        int tw = text_width(style, size, w), asc = text_ascent(style, size);
        // Up to 300 random placements are tried per word. A word that finds no free place is left
        // out, but n still advances, so later words keep their sizes, styles and hues.
        for (int attempt = 0; attempt < 300; ++attempt) {
            int x = random.between(2, std::max(2, width - tw - 2));
            int base = random.between(asc + 2, height - size / 4 - 2);
            // The box is the word's ink area plus one pixel all round: the ascent above the
            // baseline, and a quarter of the size below it.
            Box b{x - 1, base - asc - 1, x + tw + 1, base + size / 4 + 1};
            bool clear = true;
            // Strict comparisons let boxes share an edge but never overlap.
            for (const Box& o : boxes)
                if (b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1) clear = false;
            if (!clear) continue;
            boxes.push_back(b);
            // Each placed word gets a fresh layer, so its glow and colour touch only its own
            // letters.
            Layer ink(width, height);
            draw_text(ink, style, size, x, base, w);
            // Hues step 0.13 of a turn per word. The second look starts half a turn round and uses
            // paler letters.
            double hue = (second_look ? 0.5 : 0.0) + n * 0.13;
            add_light(canvas, blurred(ink, 2), hsv(hue, 0.9, 0.8), 0.6);
            paint(canvas, ink, hsv(hue, second_look ? 0.35 : 0.6, 1.0));
            break;
        }
        ++n;
    }
    for (Colour& c : canvas.pixels) c = rgb(clamp01(c.r), clamp01(c.g), clamp01(c.b));
    return quantize(canvas);
}
