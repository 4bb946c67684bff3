// The sign mask: a box PADDING font pixels larger all round than what it
// holds, stacked from the top: the symbol (SYMBOL_SIZE square), the volume
// bar when there is one, then each line of text centred.
#include "platform/overlay/sign_mask.h"

#include <algorithm>

namespace {

constexpr int PADDING = 6;
constexpr int SYMBOL_SIZE = 24;
constexpr int GAP = 4;           // between the symbol, the bar and the text
constexpr int BAR_WIDTH = 52;    // the volume bar's frame, 99 fills it
constexpr int BAR_HEIGHT = 5;

// A triangle pointing right, `size` rows tall, its left side at x = 0.
bool right_triangle(int x, int y, int size) {
    if (y < 0 || y >= size || x < 0) return false;
    return x <= std::min(y, size - 1 - y) * 2;
}

bool loudspeaker(int x, int y) {
    if (x >= 3 && x < 8 && y >= 9 && y < 15) return true;
    int k = x - 7;  // the cone widens by a pixel each way per column
    return k >= 1 && k <= 6 && y >= 9 - k && y < 15 + k;
}

// A pixel of the sound's wave of `radius` around (11, 12), right of the
// loudspeaker: pixels whose middle lies within half a pixel of the circle
// (in doubled units, to stay in integers).
bool wave(int x, int y, int radius) {
    int dx = 2 * x + 1 - 22;
    int dy = 2 * y + 1 - 24;
    int d = dx * dx + dy * dy;
    return x >= 15 && d >= (2 * radius - 1) * (2 * radius - 1) && d < (2 * radius + 1) * (2 * radius + 1);
}

// A camera: its body with the lens as a ring cut out around a pupil, and
// the viewfinder on top.
bool camera(int x, int y) {
    if (x >= 8 && x < 16 && y >= 4 && y < 7) return true;
    if (x < 2 || x >= 22 || y < 7 || y >= 20) return false;
    int dx = 2 * x + 1 - 24;
    int dy = 2 * y + 1 - 27;
    int d = dx * dx + dy * dy;
    return d < 20 || d >= 100;
}

// A warning: a triangle standing on its base with an exclamation mark cut
// out of it.
bool warning(int x, int y) {
    if (y < 3 || y >= 21) return false;
    int half = (y - 3) * 10 / 17;
    if (x < 11 - half || x > 12 + half) return false;
    bool mark = x >= 11 && x < 13 && ((y >= 9 && y < 16) || (y >= 17 && y < 19));
    return !mark;
}

// Whether pixel (x, y) of a SYMBOL_SIZE square is ink for `symbol`.
bool symbol_ink(int symbol, int x, int y) {
    switch (symbol) {
        case SIGN_PAUSED:
            return y >= 4 && y < 20 && ((x >= 6 && x < 10) || (x >= 14 && x < 18));
        case SIGN_PLAYING:
            return right_triangle(x - 7, y - 4, 16);
        case SIGN_SEEK_FORWARD:
            return right_triangle(x - 2, y - 6, 12) || right_triangle(x - 12, y - 6, 12);
        case SIGN_SEEK_BACK:
            return symbol_ink(SIGN_SEEK_FORWARD, SYMBOL_SIZE - 1 - x, y);
        case SIGN_VOLUME:
            return loudspeaker(x, y) || wave(x, y, 5) || wave(x, y, 8);
        case SIGN_MUTED: {
            // The loudspeaker and a cross, two pixels thick, where the waves
            // would be.
            int dx = x - 15, dy = y - 8;
            bool cross = dx >= 0 && dx < 8 && dy >= 0 && dy < 8 &&
                         (dx - dy == 0 || dx - dy == 1 || dx + dy == 7 || dx + dy == 8);
            return loudspeaker(x, y) || cross;
        }
        case SIGN_SCREENSHOT:
            return camera(x, y);
        case SIGN_SCREENSHOT_FAILED:
            return warning(x, y);
        default:
            return false;
    }
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t from = 0;
    for (;;) {
        std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

}  // namespace

void keep_sign(SignCopy* copy, const Sign* sign, std::uint32_t now_ms) {
    copy->shown = sign != nullptr;
    if (!copy->shown) return;
    copy->symbol = sign->symbol;
    copy->level = std::clamp(sign->level, 0, 99);
    copy->has_font = sign->font != nullptr && sign->text != nullptr;
    if (copy->has_font) keep_font(&copy->font, *sign->font);
    copy->text = copy->has_font ? sign->text : "";
    copy->since_ms = now_ms;
}

int sign_opacity(const SignCopy& sign, std::uint32_t now_ms) {
    if (!sign.shown) return 0;
    std::uint32_t age = now_ms - sign.since_ms;
    if (age < SIGN_HOLD_MS) return 256;
    if (age >= SIGN_HOLD_MS + SIGN_FADE_MS) return 0;
    return static_cast<int>(256 - (age - SIGN_HOLD_MS) * 256 / SIGN_FADE_MS);
}

int fade_sign(SignCopy* sign, std::uint32_t now_ms) {
    int opacity = sign_opacity(*sign, now_ms);
    if (opacity == 0) sign->shown = false;
    return opacity;
}

void draw_sign_mask(std::vector<std::uint8_t>* mask, int width, int height, int scale, const SignCopy& sign) {
    mask->assign(static_cast<std::size_t>(width) * height, OVERLAY_CLEAR);
    if (!sign.shown || scale < 1) return;
    const OverlayFont& font = sign.font.font;
    std::vector<std::string> lines = sign.has_font ? lines_of(sign.text) : std::vector<std::string>();
    bool bar = sign.symbol == SIGN_VOLUME;

    int content_width = SYMBOL_SIZE;
    if (bar) content_width = std::max(content_width, BAR_WIDTH);
    for (const std::string& line : lines) content_width = std::max(content_width, static_cast<int>(line.size()) * font.cell_width);
    int content_height = SYMBOL_SIZE;
    if (bar) content_height += GAP + BAR_HEIGHT;
    if (!lines.empty()) content_height += GAP + static_cast<int>(lines.size()) * font.cell_height;
    int box_width = content_width + 2 * PADDING;
    int box_height = content_height + 2 * PADDING;
    // Centred in the output, in font pixels.
    int left = (width / scale - box_width) / 2;
    int top = (height / scale - box_height) / 2;

    // The box, its corners cut by a pixel.
    for (int y = 0; y < box_height; ++y)
        for (int x = 0; x < box_width; ++x) {
            bool corner = (x == 0 || x == box_width - 1) && (y == 0 || y == box_height - 1);
            if (!corner) put_block(mask, width, height, scale, left + x, top + y, OVERLAY_BOX);
        }

    int y0 = top + PADDING;
    int symbol_left = left + (box_width - SYMBOL_SIZE) / 2;
    for (int y = 0; y < SYMBOL_SIZE; ++y)
        for (int x = 0; x < SYMBOL_SIZE; ++x)
            if (symbol_ink(sign.symbol, x, y)) put_block(mask, width, height, scale, symbol_left + x, y0 + y, OVERLAY_INK);
    y0 += SYMBOL_SIZE;

    if (bar) {
        // A frame, filled from the left as far as the level goes.
        y0 += GAP;
        int bar_left = left + (box_width - BAR_WIDTH) / 2;
        int filled = 1 + sign.level * (BAR_WIDTH - 2) / 99;
        for (int y = 0; y < BAR_HEIGHT; ++y)
            for (int x = 0; x < BAR_WIDTH; ++x) {
                bool frame = y == 0 || y == BAR_HEIGHT - 1 || x == 0 || x == BAR_WIDTH - 1;
                if (frame || x < filled) put_block(mask, width, height, scale, bar_left + x, y0 + y, OVERLAY_INK);
            }
        y0 += BAR_HEIGHT;
    }

    if (!lines.empty()) y0 += GAP;
    for (const std::string& line : lines) {
        int line_left = left + (box_width - static_cast<int>(line.size()) * font.cell_width) / 2;
        for (std::size_t i = 0; i < line.size(); ++i)
            put_letter(mask, width, height, scale, sign.font, line_left + static_cast<int>(i) * font.cell_width, y0, line[i]);
        y0 += font.cell_height;
    }
}
