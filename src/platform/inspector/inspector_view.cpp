// The inspector's view: the layout chosen for the view's size, then plain
// drawing into 32-bit pixels (filled rectangles, letters of the overlay's
// font, pictures scaled by nearest neighbour through per-view column and row
// tables), and the hit tests that map a point back to what is drawn there.
#include "platform/inspector/inspector_view.h"

#include <algorithm>
#include <cstdio>

namespace {

// Colours, 0x00RRGGBB.
constexpr std::uint32_t BACKGROUND = 0x0c0c14;
// Fills each track's row in the strip and the room behind the chosen picture's large view.
constexpr std::uint32_t PANEL = 0x1a1a26;
constexpr std::uint32_t FRAME = 0x3a3a52;
constexpr std::uint32_t CHOSEN_FRAME = 0xffffff;
constexpr std::uint32_t TEXT = 0xd8d8e0;
constexpr std::uint32_t HEADING = 0xffffff;
constexpr std::uint32_t DIM = 0x80808f;
constexpr std::uint32_t PLAYING = 0x9fc4ff;
constexpr std::uint32_t WAITING = 0xd0a860;
constexpr std::uint32_t FILE_TEXT = 0x8fcf8f;
constexpr std::uint32_t NOW_LINE = 0xffffff;
constexpr std::uint32_t SCENE_LINE = 0x50506a;
// The strip's colour of each effect, by its index, round the table.
constexpr std::uint32_t EFFECT_COLOURS[] = {0x3f6fb0, 0x9a5fb0, 0x3f9a8a, 0xb07a3f, 0x8aa03f, 0xb04f5f,
                                           0x5f5fc0, 0x3fa05f, 0xa08f4f, 0x6f8fa0, 0xa05f8f, 0x4f7f4f,
                                           0xb0903f, 0x7f6fb0, 0x3f8fb0, 0xa06f5f, 0x6fa0a0};
// Seventeen colours; draw_strip takes an effect's index modulo this count, so effect 20 gets the
// fourth colour and effects 3 and 20 share it.
constexpr int EFFECT_COLOUR_COUNT = sizeof EFFECT_COLOURS / sizeof EFFECT_COLOURS[0];

// The composed screen's size, whose scale the view picks.
constexpr int SCREEN_W = 320;
// At screen scale 3 the screen takes 960x720 view pixels.
constexpr int SCREEN_H = 240;
// A 160x128 picture's thumbnail at zoom 1: half its width, a quarter of its
// height, so its pixels keep the screen's 2:1 shape at a quarter of its size.
constexpr int THUMB_W = 80;
// At zoom 1 a 160x128 picture goes through fit_picture's fractional path: min(80/320, 32/128) =
// 0.25 gives 80x32, exactly this room.
constexpr int THUMB_H = 32;
// The cue text wants at least this many characters a line beside the screen.
constexpr int TRACK_TEXT_CHARS = 76;
// The chosen picture's facts, beside it.
constexpr int FACT_CHARS = 46;

// Sizes every piece of the view from the view's size and the font, in view pixels; layout and
// drawing each compute it again from the same inputs.
struct Metrics {
    int scale;      // text scale
    int cell_w;     // one character, in view pixels
    int cell_h;
    int line;       // line pitch
    int margin;
    int bar_pitch;  // a track's row in the strip
};

// Text is doubled only when the view is at least 2400 wide and 1400 tall. With no font a 6x10 cell
// is assumed, so the layout still reserves room even though put_text then draws nothing. Example:
// an 8x8 font at scale 2 gives 16x16 cells, a 20-pixel line, a 16-pixel margin and 14-pixel strip
// rows.
Metrics metrics_of(int width, int height, const Inspection& in) {
    Metrics m;
    m.scale = width >= 2400 && height >= 1400 ? 2 : 1;
    const int font_w = in.font != nullptr ? in.font->cell_width : 6;
    const int font_h = in.font != nullptr ? in.font->cell_height : 10;
    m.cell_w = font_w * m.scale;
    m.cell_h = font_h * m.scale;
    m.line = m.cell_h + 2 * m.scale;
    m.margin = 8 * m.scale;
    m.bar_pitch = 7 * m.scale;
    return m;
}

// One line above the rows for the scene names, one row per track, one line below for the time
// labels: 8 tracks at scale 1 with a 10-pixel font give 12 + 56 + 12 = 80.
int strip_height(const Metrics& m, const Inspection& in) {
    return m.line + static_cast<int>(in.tracks.size()) * m.bar_pitch + m.line;
}

// The thumbnails' grid at zoom z: the cell of one picture and its rows.
struct Grid {
    int zoom;
    int cell_w;
    int cell_h;
    int columns;
    int rows;
};

// Example at zoom 1 with an 8-pixel margin: cells are 88 wide, so a 1000-pixel view holds (1000 -
// 8) / 88 = 11 columns and 25 pictures take 3 rows. There is always at least one column, even when
// the view is narrower than a cell.
Grid grid_of(int width, int zoom, const Metrics& m, int count) {
    Grid g;
    g.zoom = zoom;
    g.cell_w = THUMB_W * zoom + m.margin;
    g.cell_h = THUMB_H * zoom + 2 * m.line + m.margin / 2;
    g.columns = std::max(1, (width - m.margin) / g.cell_w);
    g.rows = count == 0 ? 0 : (count + g.columns - 1) / g.columns;
    return g;
}

// A picture's shape on screen: each pixel twice as wide as tall.
ViewRect fit_picture(const InspectedPicture& p, int left, int top, int room_w, int room_h, int largest_scale) {
    ViewRect r;
    r.x = left;
    r.y = top;
    // A picture or room with no size returns at once with only the position set.
    if (p.width <= 0 || p.height <= 0 || room_w <= 0 || room_h <= 0) return r;
    // The largest whole factor no larger than largest_scale: a 160x128 picture in a 960x600 room
    // with largest_scale 3 gets min(3, 3, 4) = 3, so 960x384.
    int whole = std::min({largest_scale, room_w / (2 * p.width), room_h / p.height});
    if (whole >= 1) {
        r.width = 2 * p.width * whole;
        r.height = p.height * whole;
    } else {
        // Smaller than one screen pixel per pixel: the largest size of its
        // shape that fits.
        const double f = std::min(static_cast<double>(room_w) / (2.0 * p.width), static_cast<double>(room_h) / p.height);
        // At least one pixel each way, so draw_picture and inspector_pixel_at never divide by a
        // zero width or height.
        r.width = std::max(1, static_cast<int>(2.0 * p.width * f));
        r.height = std::max(1, static_cast<int>(p.height * f));
    }
    return r;
}

// Row-major placement from the grid's top; box.index is the position in in.pictures, not the
// picture's id.
void place_boxes(InspectorLayout* layout, const Inspection& in, const Grid& g, const Metrics& m, int top) {
    layout->boxes.clear();
    for (int i = 0; i < static_cast<int>(in.pictures.size()); ++i) {
        const int col = i % g.columns;
        const int row = i / g.columns;
        const int left = m.margin + col * g.cell_w;
        const int cell_top = top + row * g.cell_h;
        PictureBox box;
        box.index = i;
        // A largest scale of 64 lets small pictures grow to fill the room: a 16x16 picture at zoom
        // 1 gets min(64, 80/32, 32/16) = 2, so 64x32.
        const ViewRect image = fit_picture(in.pictures[i], left, cell_top, THUMB_W * g.zoom, THUMB_H * g.zoom, 64);
        box.image = image;
        // Centred in the thumbnail's room.
        box.image.x += (THUMB_W * g.zoom - image.width) / 2;
        box.image.y += (THUMB_H * g.zoom - image.height) / 2;
        // Two text lines under the thumbnail's room, one pixel below it; inspector_box_at counts a
        // click here as a click on the picture.
        box.label = {left, cell_top + THUMB_H * g.zoom + 1, THUMB_W * g.zoom, 2 * m.line};
        layout->boxes.push_back(box);
    }
}

// ---- drawing

struct Target {
    // Pitch is in bytes per row and may be larger than four times the width.
    std::uint8_t* pixels;
    int pitch;
    int width;
    int height;
    // Widened to ptrdiff_t before the multiply so a tall view's byte offset does not overflow int.
    std::uint32_t* row(int y) const { return reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch); }
};

// The rows are clipped to 0 and the target's height and the columns to 0 and its width, so
// rectangles may reach past the edges.
void fill(const Target& t, ViewRect r, std::uint32_t colour) {
    const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.width, t.width);
    const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.height, t.height);
    for (int y = y0; y < y1; ++y) std::fill(t.row(y) + x0, t.row(y) + x1, colour);
}

// The four one-pixel lines lie just outside `r`, so the pixels drawn inside it stay untouched.
void outline(const Target& t, ViewRect r, std::uint32_t colour) {
    fill(t, {r.x - 1, r.y - 1, r.width + 2, 1}, colour);
    fill(t, {r.x - 1, r.y + r.height, r.width + 2, 1}, colour);
    fill(t, {r.x - 1, r.y, 1, r.height}, colour);
    fill(t, {r.x + r.width, r.y, 1, r.height}, colour);
}

// Text from (x, y), cut at `right` (a whole character at most); returns
// where the next character would go.
int put_text(const Target& t, const Metrics& m, const OverlayFont* font, int x, int y, const std::string& text,
             std::uint32_t colour, int right) {
    // Without a font nothing is drawn, but the returned position still advances a cell per
    // character, so text placed after it lines up as with a font.
    if (font == nullptr) return x + static_cast<int>(text.size()) * m.cell_w;
    for (char ch : text) {
        // A character is drawn only when all of its cell fits before `right`; the first one that
        // does not ends the text.
        if (x + m.cell_w > right) break;
        // Characters outside the font's range draw nothing but still take their cell.
        const int cell = static_cast<unsigned char>(ch) - font->first_char;
        if (cell >= 0 && cell < font->char_count) {
            const std::uint8_t* glyph = font->cells + static_cast<std::size_t>(cell) * font->cell_width * font->cell_height;
            for (int gy = 0; gy < font->cell_height; ++gy) {
                for (int gx = 0; gx < font->cell_width; ++gx) {
                    // A zero glyph byte is transparent; every other one becomes a scale x scale
                    // square of `colour`.
                    if (glyph[gy * font->cell_width + gx] == 0) continue;
                    fill(t, {x + gx * m.scale, y + gy * m.scale, m.scale, m.scale}, colour);
                }
            }
        }
        x += m.cell_w;
    }
    return x;
}

// Takes red from bits 8-15, green from 16-23 and blue from 24-31, and turns them into 0x00RRGGBB:
// a red of 63 becomes 0xfc in bits 16-23.
std::uint32_t shown_word(std::uint32_t p) {
    // Each 6-bit component times 4 in its screen byte, as the present does.
    return (((p >> 8) & 0xff) << 18) + (((p >> 16) & 0xff) << 10) + ((p >> 24) << 2);
}

// A palette picture's palette as the screen shows it.
void shown_palette(const InspectedPicture& p, std::uint32_t* palette) {
    // For truecolor pictures the table is left unfilled; draw_picture and shown_rgba never read it
    // for them.
    if (!p.clut) return;
    // With no palette every entry is black.
    for (int i = 0; i < 256; ++i) palette[i] = p.palette != nullptr ? shown_word(p.palette[i]) : 0;
}

// The picture into `r`, every view pixel from the picture pixel under it.
void draw_picture(const Target& t, const InspectedPicture& p, ViewRect r) {
    if (r.width <= 0 || r.height <= 0 || p.width <= 0 || p.height <= 0) return;
    // Source columns are worked out once per call: for 80 view columns over a 160-pixel picture,
    // column x reads picture column 2x. The 64-bit product keeps large sizes from overflowing.
    std::vector<int> columns(static_cast<std::size_t>(r.width));
    for (int x = 0; x < r.width; ++x) columns[x] = static_cast<int>(static_cast<std::int64_t>(x) * p.width / r.width);
    std::uint32_t palette[256];
    shown_palette(p, palette);
    // Rows and columns are clipped to the target, but the tables are indexed from r.x and r.y, so
    // a partly hidden picture keeps its mapping.
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, t.height); ++y) {
        const int py = static_cast<int>(static_cast<std::int64_t>(y - r.y) * p.height / r.height);
        std::uint32_t* out = t.row(y);
        const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.width, t.width);
        if (p.clut) {
            const std::uint8_t* source = p.indices + static_cast<std::size_t>(py) * p.width;
            for (int x = x0; x < x1; ++x) out[x] = palette[source[columns[x - r.x]]];
        } else {
            const std::uint32_t* source = p.words + static_cast<std::size_t>(py) * p.width;
            for (int x = x0; x < x1; ++x) out[x] = shown_word(source[columns[x - r.x]]);
        }
    }
}

// The composed screen at a whole scale.
void draw_screen_at(const Target& t, const std::uint32_t* screen, ViewRect r, int scale) {
    // With no screen, the screen's rectangle is filled black.
    if (screen == nullptr) {
        fill(t, r, 0);
        return;
    }
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, t.height); ++y) {
        // Each view pixel takes the screen pixel at its offset divided by the scale; the screen is
        // SCREEN_W words a row.
        const std::uint32_t* source = screen + static_cast<std::ptrdiff_t>((y - r.y) / scale) * SCREEN_W;
        std::uint32_t* out = t.row(y);
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, t.width); ++x) out[x] = source[(x - r.x) / scale];
    }
}

// UNUSED, and any other state, falls to the default and is drawn dim.
std::uint32_t state_colour(PictureState s) {
    switch (s) {
        case PictureState::WRITTEN_NOW:
            return PLAYING;
        case PictureState::LEFT:
            return WAITING;
        case PictureState::FILE:
            return FILE_TEXT;
        default:
            return DIM;
    }
}

// Sources, then destination, "-" for an unused id: a cue with src1 3, no src2 and dst 5 reads "3 -
// > 5".
std::string picture_ids(const InspectedCue& c) {
    auto id = [](int v) { return v < 0 ? std::string("-") : std::to_string(v); };
    return id(c.src1) + " " + id(c.src2) + " > " + id(c.dst);
}

// Pads only; a longer string is kept whole and pushes the next columns to the right.
std::string padded(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Time is in microseconds and is cut to tenths: 83,450,000 gives 834 tenths, shown as "1:23.4".
// Negative times show as 0:00.0.
std::string clock_of(std::int32_t time) {
    if (time < 0) time = 0;
    const std::int32_t tenths = time / 100000;
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d.%d", static_cast<int>(tenths / 600), static_cast<int>(tenths / 10 % 60),
                  static_cast<int>(tenths % 10));
    return text;
}

// A fixed-width row: "t" and the track number in four characters, the effect in 19, the picture
// ids in 14 and the time span in 16, then the cue's moving values.
std::string cue_line(int track, const InspectedTrack& tr) {
    char head[16];
    std::snprintf(head, sizeof head, "t%-3d", track);
    if (!tr.has_cue) return std::string(head) + "-";
    const InspectedCue& c = tr.now;
    std::string line = std::string(head) + padded(c.effect, 19) + padded(picture_ids(c), 14) +
                       padded(inspector_seconds(c.start) + "-" + inspector_seconds(c.end), 16);
    // A cue that is not playing has no values to show, so it reads as waiting.
    line += tr.playing ? c.values : "waits for its start";
    return line;
}

// A track with no cue and no next cues gets an empty line; one on its last cue gets "then
// nothing".
std::string next_line(const InspectedTrack& tr) {
    if (tr.next.empty()) return tr.has_cue ? "    then nothing" : "";
    std::string line = "    then";
    for (std::size_t i = 0; i < tr.next.size(); ++i) {
        line += i == 0 ? " " : ", ";
        line += inspector_seconds(tr.next[i].start) + " " + tr.next[i].effect;
    }
    return line;
}

// Times map in proportion onto the strip: with a 180 s show and a 900-pixel strip, 60 s lands 300
// pixels in. Times are clamped to the show, so cues past its end sit at the right edge; an empty
// show puts every time at the left edge.
int strip_x(const InspectorLayout& l, const Inspection& in, std::int32_t time) {
    if (in.show_length <= 0) return l.strip.x;
    const std::int64_t t = std::clamp<std::int64_t>(time, 0, in.show_length);
    return l.strip.x + static_cast<int>(t * l.strip.width / in.show_length);
}

// Drawn in layers: row backgrounds, scene lines and names, cue bars, the time axis, then the "now"
// line on top.
void draw_strip(const Target& t, const Metrics& m, const InspectorLayout& l, const Inspection& in) {
    const ViewRect& s = l.strip;
    const int names_y = s.y - m.line;
    const int axis_y = s.y + s.height + 2 * m.scale;
    const int right = t.width - m.margin;
    // The tracks' names and rows.
    for (int k = 0; k < static_cast<int>(in.tracks.size()); ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "t%d", k);
        const int row_y = s.y + k * l.strip_pitch;
        fill(t, {s.x, row_y, s.width, l.strip_pitch - m.scale}, PANEL);
        // Names are drawn only when a row is at least half a character tall, and they stop before
        // the strip's left edge.
        if (l.strip_pitch >= m.cell_h / 2) {
            put_text(t, m, in.font, m.margin, row_y + (l.strip_pitch - m.cell_h) / 2, name, DIM, s.x - m.scale);
        }
    }
    // The scenes: a line where each begins, its name up to the next one.
    for (std::size_t i = 0; i < in.scenes.size(); ++i) {
        const int x = strip_x(l, in, in.scenes[i].start);
        // Each scene's name is cut just before the next scene's line; the last one may run to the
        // strip's right end.
        const int next = i + 1 < in.scenes.size() ? strip_x(l, in, in.scenes[i + 1].start) : s.x + s.width;
        fill(t, {x, names_y, m.scale, s.height + m.line}, SCENE_LINE);
        put_text(t, m, in.font, x + 2 * m.scale, names_y, in.scenes[i].name, DIM, std::min(next - m.scale, right));
    }
    // Every cue as a bar of its effect's colour; the ones playing in this
    // frame lit up.
    for (const StripCue& c : in.script) {
        if (c.track < 0 || c.track >= static_cast<int>(in.tracks.size())) continue;
        const int x0 = strip_x(l, in, c.start);
        // A cue too short to span a pixel still gets a one-pixel bar.
        const int x1 = std::max(strip_x(l, in, c.end), x0 + 1);
        const InspectedTrack& tr = in.tracks[c.track];
        // A StripCue has no link to the track's current cue, so matching start and end on the same
        // track stands in for it.
        const bool lit = tr.has_cue && tr.playing && tr.now.start == c.start && tr.now.end == c.end;
        std::uint32_t colour = EFFECT_COLOURS[c.effect % EFFECT_COLOUR_COUNT];
        // Lit: half way to white.
        if (lit) colour = ((colour >> 1) & 0x7f7f7f) + 0x808080;
        // One pixel is taken off each bar's width, so bars that touch stay apart; a row's last
        // scale pixels likewise separate the tracks.
        fill(t, {x0, s.y + c.track * l.strip_pitch, std::max(1, x1 - x0 - 1), l.strip_pitch - m.scale}, colour);
    }
    // The time axis: a tick every 10 s, a time every 30 s.
    for (std::int32_t time = 0; time <= in.show_length; time += 10000000) {
        const int x = strip_x(l, in, time);
        fill(t, {x, s.y + s.height, m.scale, 2 * m.scale}, DIM);
        if (time % 30000000 == 0) {
            char label[16];
            std::snprintf(label, sizeof label, "%d:%02d", static_cast<int>(time / 60000000), static_cast<int>(time / 1000000 % 60));
            put_text(t, m, in.font, x + 2 * m.scale, axis_y, label, DIM, right);
        }
    }
    // Now.
    const int now_x = strip_x(l, in, in.time);
    // Spans from the scene-name line down to just below the track rows, over everything drawn
    // before it.
    fill(t, {now_x - m.scale, names_y, 2 * m.scale, s.height + m.line + 3 * m.scale}, NOW_LINE);
}

// Each label's first line is the id, size and " pal" for palette pictures, e.g. "7 160x128 pal";
// the second line is what the picture holds, coloured by its state.
void draw_labels(const Target& t, const Metrics& m, const InspectorLayout& l, const Inspection& in) {
    for (const PictureBox& box : l.boxes) {
        const InspectedPicture& p = in.pictures[box.index];
        const int right = box.label.x + box.label.width;
        char head[40];
        std::snprintf(head, sizeof head, "%d %dx%d%s", p.id, p.width, p.height, p.clut ? " pal" : "");
        put_text(t, m, in.font, box.label.x, box.label.y, head, box.index == l.chosen ? HEADING : TEXT, right);
        put_text(t, m, in.font, box.label.x, box.label.y + m.line, p.holds, state_colour(p.state), right);
    }
}

}  // namespace

// Microseconds to seconds with two decimals: 1,234,567 gives "1.23".
std::string inspector_seconds(std::int32_t time) {
    char text[24];
    std::snprintf(text, sizeof text, "%.2f", time / 1e6);
    return text;
}

// Expects x and y inside the picture; nothing is checked here.
std::uint32_t shown_colour(const InspectedPicture& p, int x, int y) {
    const std::size_t at = static_cast<std::size_t>(y) * p.width + x;
    if (p.clut) return p.palette != nullptr ? shown_word(p.palette[p.indices[at]]) : 0;
    return shown_word(p.words[at]);
}

// Scales the picture by nearest neighbour to width x height into four bytes per pixel, red first
// and alpha always 255; `rgba` must hold width * height * 4 bytes.
void shown_rgba(const InspectedPicture& p, int width, int height, std::uint8_t* rgba) {
    std::uint32_t palette[256];
    shown_palette(p, palette);
    for (int y = 0; y < height; ++y) {
        const int py = static_cast<int>(static_cast<std::int64_t>(y) * p.height / height);
        for (int x = 0; x < width; ++x) {
            const int px = static_cast<int>(static_cast<std::int64_t>(x) * p.width / width);
            const std::size_t at = static_cast<std::size_t>(py) * p.width + px;
            const std::uint32_t c = p.clut ? palette[p.indices[at]] : shown_word(p.words[at]);
            rgba[0] = static_cast<std::uint8_t>(c >> 16);
            rgba[1] = static_cast<std::uint8_t>(c >> 8);
            rgba[2] = static_cast<std::uint8_t>(c);
            rgba[3] = 255;
            rgba += 4;
        }
    }
}

// Scale 1 at most, then clamped to the picture's own size, so it never grows: a 160x128 picture in
// 200x200 fits as 200x80 and comes out 160x80.
void thumbnail_size(const InspectedPicture& p, int width, int height, int* out_width, int* out_height) {
    const ViewRect r = fit_picture(p, 0, 0, std::max(width, 1), std::max(height, 1), 1);
    *out_width = std::max(1, std::min(r.width, p.width));
    *out_height = std::max(1, std::min(r.height, p.height));
}

// Shows the stored 6-bit components, not the screen values shown_colour gives, so a full red reads
// 63.
std::string pixel_readout(const InspectedPicture& p, int x, int y) {
    char text[128];
    const std::size_t at = static_cast<std::size_t>(y) * p.width + x;
    if (p.clut) {
        const int index = p.indices[at];
        const std::uint32_t c = p.palette != nullptr ? p.palette[index] : 0;
        std::snprintf(text, sizeof text, "%d (%d, %d)  index %d: red %u green %u blue %u", p.id, x, y, index,
                      (c >> 8) & 0xff, (c >> 16) & 0xff, c >> 24);
    } else {
        const std::uint32_t w = p.words[at];
        std::snprintf(text, sizeof text, "%d (%d, %d)  red %u green %u blue %u", p.id, x, y, (w >> 8) & 0xff,
                      (w >> 16) & 0xff, w >> 24);
    }
    return text;
}

// Returns a picture id, or -1 for the overview. Example with ids 4, 7, 9: stepping forward from 9
// gives -1, and stepping forward from there gives 4. When ids repeat, the last match counts.
int step_choice(const Inspection& in, int current, int step) {
    const int count = static_cast<int>(in.pictures.size());
    if (count == 0) return -1;
    int at = -1;  // the overview sits between the last picture and the first
    for (int i = 0; i < count; ++i) {
        if (in.pictures[i].id == current) at = i;
    }
    int next = at + step;
    if (at < 0) next = step > 0 ? 0 : count - 1;
    if (next < 0 || next >= count) return -1;
    return in.pictures[next].id;
}

// The chosen picture's large view replaces the screen when one is chosen; both share the grid,
// strip and status line below.
InspectorLayout lay_out_inspector(int width, int height, int screen_scale, const Inspection& in,
                                  const InspectorChoice& choice) {
    InspectorLayout l;
    l.width = width;
    l.height = height;
    const Metrics m = metrics_of(width, height, in);
    l.text_scale = m.scale;
    const int count = static_cast<int>(in.pictures.size());
    for (int i = 0; i < count; ++i) {
        // Stores the index of the picture with the chosen id; with no match, l.chosen keeps the
        // layout's starting value, and a negative value means the overview.
        if (in.pictures[i].id == choice.picture) l.chosen = i;
    }
    const int strip_h = strip_height(m, in);
    // The margin, the strip, another margin, the status line and half a margin.
    const int below = m.margin + strip_h + m.margin + m.line + m.margin / 2;  // under the grid
    // A header line, then two lines per track: its cue and the cues after it.
    const int text_lines = 1 + 2 * static_cast<int>(in.tracks.size());

    // The largest screen scale and thumbnails that fit: thumbnails of half
    // size first where they can be had, then the screen as large as it can
    // be, then larger thumbnails.
    int best_zoom = 1, best_scale = 1;
    int best_score = -1;
    // Tries every zoom from 1 to 4 against every screen scale from 1 to 6; if none fits, zoom 1
    // and scale 1 are used.
    for (int zoom = 1; zoom <= 4; ++zoom) {
        const Grid g = grid_of(width, zoom, m, count);
        for (int scale = 1; scale <= 6; ++scale) {
            const int text_w = width - 3 * m.margin - SCREEN_W * scale;
            const int band = std::max(SCREEN_H * scale, text_lines * m.line);
            const int total = m.margin + band + m.margin + g.rows * g.cell_h + below;
            // Rejected when the text beside the screen would have fewer than TRACK_TEXT_CHARS
            // characters, or when the whole column is taller than the view.
            if (text_w < TRACK_TEXT_CHARS * m.cell_w || total > height) continue;
            // Zoom counts in the hundreds only up to 2, then the scale, then zoom once more as the
            // tie-break: zoom 2 scale 4 scores 242 and beats zoom 4 scale 3 at 234.
            const int score = std::min(zoom, 2) * 100 + scale * 10 + zoom;
            if (score > best_score) {
                best_score = score;
                best_zoom = zoom;
                best_scale = scale;
            }
        }
    }
    // The thumbnails under the band of the screen and the cues; what room
    // is left goes to the strip's rows, up to twice their height. Where
    // nothing fits, the thumbnails keep to the bottom and the band is cut.
    const Grid g = grid_of(width, best_zoom, m, count);
    const int grid_h = g.rows * g.cell_h;
    const int band = std::max(SCREEN_H * best_scale, text_lines * m.line);
    const int left_over = height - (m.margin + band + m.margin + grid_h + below);
    const int tracks = std::max(1, static_cast<int>(in.tracks.size()));
    // When the layout overflows, the grid is pinned above the strip at the bottom and may overlap
    // the band.
    const int grid_top = left_over >= 0 ? m.margin + band + m.margin : height - below - grid_h;
    // Spare height is shared by the tracks, at most one more bar_pitch each: 40 spare pixels over
    // 8 tracks at pitch 7 give rows of 7 + 5 = 12.
    l.strip_pitch = m.bar_pitch + (left_over > 0 ? std::min(left_over / tracks, m.bar_pitch) : 0);
    // Four characters on the left hold the track names, and a line above holds the scene names.
    l.strip = {m.margin + 4 * m.cell_w, grid_top + grid_h + m.margin + m.line, 0,
               static_cast<int>(in.tracks.size()) * l.strip_pitch};
    l.strip.width = std::max(1, width - m.margin - l.strip.x);
    // The status line sits at the bottom of the view, half a margin up.
    l.status = {m.margin, height - m.line - m.margin / 2, width - 2 * m.margin, m.line};
    place_boxes(&l, in, g, m, grid_top);

    if (l.chosen < 0) {
        l.show_scale = best_scale;
        l.show = {m.margin, m.margin, SCREEN_W * best_scale, SCREEN_H * best_scale};
        // The cue text runs from beside the screen to the right margin and down to the grid.
        l.text = {l.show.x + l.show.width + m.margin, m.margin, 0, grid_top - 2 * m.margin};
        l.text.width = width - m.margin - l.text.x;
    } else {
        const int room_h = grid_top - 2 * m.margin;
        // Keeps FACT_CHARS characters beside the large picture for its facts.
        const int room_w = width - 3 * m.margin - FACT_CHARS * m.cell_w;
        // The screen's own scale caps the large picture's whole scale.
        l.large = fit_picture(in.pictures[l.chosen], m.margin, m.margin, room_w, room_h, std::max(1, screen_scale));
        l.text = {l.large.x + l.large.width + m.margin, m.margin, 0, room_h};
        l.text.width = width - m.margin - l.text.x;
    }
    return l;
}

// `pixels` must hold l.height rows of `pitch` bytes, each at least l.width 32-bit words. The
// metrics are computed again from the layout's size, so they match the layout's when the
// inspection is the same.
void draw_inspector(std::uint8_t* pixels, int pitch, const InspectorLayout& l, const Inspection& in,
                    const InspectorChoice& choice, const std::uint32_t* screen, int cost_us) {
    const Target t = {pixels, pitch, l.width, l.height};
    const Metrics m = metrics_of(l.width, l.height, in);
    const OverlayFont* font = in.font;
    // The whole view is cleared first; every later step draws only its own parts.
    fill(t, {0, 0, l.width, l.height}, BACKGROUND);
    const int text_right = l.text.x + l.text.width;

    if (l.chosen < 0) {
        draw_screen_at(t, screen, l.show, l.show_scale);
        int y = l.text.y;
        std::string head = clock_of(in.time) + "  " + inspector_seconds(in.time) + " s" + (in.paused ? "  paused" : "");
        // The key hint follows the header wherever it ends.
        const int x = put_text(t, m, font, l.text.x, y, head, HEADING, text_right);
        put_text(t, m, font, x, y, "   X closes; a click or [ ] chooses a picture", DIM, text_right);
        y += m.line;
        for (int k = 0; k < static_cast<int>(in.tracks.size()); ++k) {
            const InspectedTrack& tr = in.tracks[k];
            // Finished tracks are dim, playing ones plain, and waiting ones in the waiting colour.
            const std::uint32_t colour = !tr.has_cue ? DIM : tr.playing ? TEXT : WAITING;
            put_text(t, m, font, l.text.x, y, cue_line(k, tr), colour, text_right);
            put_text(t, m, font, l.text.x, y + m.line, next_line(tr), DIM, text_right);
            y += 2 * m.line;
        }
    } else {
        const InspectedPicture& p = in.pictures[l.chosen];
        fill(t, l.large, PANEL);
        draw_picture(t, p, l.large);
        outline(t, l.large, FRAME);
        int y = l.text.y;
        char head[96];
        std::snprintf(head, sizeof head, "Picture %d  %dx%d  %s", p.id, p.width, p.height,
                      p.clut ? "palette (8 bits)" : "truecolor (6 bits a component)");
        put_text(t, m, font, l.text.x, y, head, HEADING, text_right);
        y += m.line;
        put_text(t, m, font, l.text.x, y, p.holds, state_colour(p.state), text_right);
        y += 2 * m.line;
        put_text(t, m, font, l.text.x, y, "In this frame:", TEXT, text_right);
        y += m.line;
        bool any = false;
        for (int k = 0; k < static_cast<int>(in.tracks.size()); ++k) {
            const InspectedTrack& tr = in.tracks[k];
            if (!tr.has_cue || !tr.playing) continue;
            const InspectedCue& c = tr.now;
            // A cue that both writes and reads the picture is listed as writing it.
            const char* role = c.dst == p.id ? "writes it" : (c.src1 == p.id || c.src2 == p.id) ? "reads it" : nullptr;
            if (role == nullptr) continue;
            put_text(t, m, font, l.text.x, y, "  t" + std::to_string(k) + " " + c.effect + " " + role, TEXT, text_right);
            y += m.line;
            any = true;
        }
        if (!any) {
            put_text(t, m, font, l.text.x, y, "  no cue uses it", DIM, text_right);
            y += m.line;
        }
        y += m.line;
        // The pixel readout appears only when the pointer is over the chosen picture, in its large
        // view or its thumbnail.
        const PointedPixel at = inspector_pixel_at(l, in, choice.pointer_x, choice.pointer_y);
        if (choice.pointer_in && at.picture == l.chosen) {
            put_text(t, m, font, l.text.x, y, "Under the pointer:", TEXT, text_right);
            put_text(t, m, font, l.text.x, y + m.line, "  " + pixel_readout(p, at.x, at.y), HEADING, text_right);
        } else {
            put_text(t, m, font, l.text.x, y, "Point at the picture to read its pixels.", DIM, text_right);
        }
        y += 3 * m.line;
        put_text(t, m, font, l.text.x, y, "Backspace or a click on it: back", DIM, text_right);
        put_text(t, m, font, l.text.x, y + m.line, "[ ] the picture before or after", DIM, text_right);
        put_text(t, m, font, l.text.x, y + 2 * m.line, "X closes the inspector", DIM, text_right);
    }

    // Thumbnails, labels and the strip are drawn in both modes, after the top band.
    for (const PictureBox& box : l.boxes) {
        const InspectedPicture& p = in.pictures[box.index];
        draw_picture(t, p, box.image);
        outline(t, box.image, box.index == l.chosen ? CHOSEN_FRAME : FRAME);
    }
    draw_labels(t, m, l, in);
    draw_strip(t, m, l, in);

    // The status line: what the pointer is over, and the inspector's cost.
    std::string status;
    // A picture under the pointer wins over a cue; over neither, the status line stays empty.
    if (choice.pointer_in) {
        const PointedPixel at = inspector_pixel_at(l, in, choice.pointer_x, choice.pointer_y);
        const int cue = inspector_cue_at(l, in, choice.pointer_x, choice.pointer_y);
        if (at.picture >= 0) {
            status = pixel_readout(in.pictures[at.picture], at.x, at.y);
        } else if (cue >= 0) {
            const StripCue& c = in.script[cue];
            // An effect index outside the names shows as "?".
            const std::string name = c.effect >= 0 && c.effect < static_cast<int>(in.effects.size()) ? in.effects[c.effect] : "?";
            // Built by appending: GCC 12's Release build sees a false overlap
            // in a chain that starts from a literal.
            status = "t";
            status += std::to_string(c.track);
            status += ' ';
            status += name;
            status += "  ";
            status += inspector_seconds(c.start);
            status += '-';
            status += inspector_seconds(c.end);
        }
    }
    const int status_right = l.status.x + l.status.width;
    put_text(t, m, font, l.status.x, l.status.y, status, TEXT, status_right);
    if (cost_us >= 0) {
        char cost[48];
        // Microseconds to milliseconds with two decimals, 1234 giving "1.23 ms", right-aligned at
        // the status line's end by the text's width in cells.
        std::snprintf(cost, sizeof cost, "inspector %d.%02d ms", cost_us / 1000, cost_us / 10 % 100);
        const std::string text = cost;
        put_text(t, m, font, status_right - static_cast<int>(text.size()) * m.cell_w, l.status.y, text, DIM, status_right);
    }
}

// Maps the point back with the same proportions draw_picture uses, so the pixel read is the one
// drawn there. The large view is checked before the thumbnails; over neither picture, `found` is
// returned as PointedPixel starts it.
PointedPixel inspector_pixel_at(const InspectorLayout& l, const Inspection& in, int x, int y) {
    PointedPixel found;
    auto look = [&](int index, const ViewRect& r) {
        if (index < 0 || !r.holds(x, y)) return false;
        const InspectedPicture& p = in.pictures[index];
        found.picture = index;
        found.x = static_cast<int>(static_cast<std::int64_t>(x - r.x) * p.width / r.width);
        found.y = static_cast<int>(static_cast<std::int64_t>(y - r.y) * p.height / r.height);
        return true;
    };
    if (look(l.chosen, l.large)) return found;
    for (const PictureBox& box : l.boxes) {
        if (look(box.index, box.image)) return found;
    }
    return found;
}

// The first box whose image or label holds the point wins; -1 means none.
int inspector_box_at(const InspectorLayout& l, int x, int y) {
    for (const PictureBox& box : l.boxes) {
        if (box.image.holds(x, y) || box.label.holds(x, y)) return box.index;
    }
    return -1;
}

int inspector_cue_at(const InspectorLayout& l, const Inspection& in, int x, int y) {
    if (!l.strip.holds(x, y) || in.tracks.empty()) return -1;
    // Proportional to the strip's height, which is the track count times the row pitch: with
    // 12-pixel rows, 30 pixels down is track 2.
    const int track = (y - l.strip.y) * static_cast<int>(in.tracks.size()) / l.strip.height;
    for (int i = 0; i < static_cast<int>(in.script.size()); ++i) {
        const StripCue& c = in.script[i];
        if (c.track != track) continue;
        // The same one-pixel minimum as the drawn bars, so every visible bar can be hit; the first
        // matching cue in script order wins.
        if (x >= strip_x(l, in, c.start) && x < std::max(strip_x(l, in, c.end), strip_x(l, in, c.start) + 1)) return i;
    }
    return -1;
}
