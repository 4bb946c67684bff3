// The overlay's font and text. Module-wide: the font's cells, kept for the
// whole run once read.
#include "app/overlay_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "pictures/bitmap.h"
#include "pictures/pcx.h"

namespace {

constexpr int SHEET_COLUMNS = 16;
constexpr int FIRST_CHAR = 32;
constexpr int CHAR_COUNT = 95;

std::vector<std::uint8_t> font_cells;

}  // namespace

// Reads the sheet into font_cells and points the returned font at that data, so the font stays
// usable for the rest of the run.
bool load_overlay_font(const char* file_name, OverlayFont* font, std::string* error) {
    // Read as the show's pictures are: never blocking, never more than the
    // sheet can use; any fault costs only the overlay.
    PcxDecoded decoded = read_pcx_file(file_name);
    if (decoded.picture == nullptr) {
        *error = std::string(decoded.fault) + file_name;
        return false;
    }
    Bitmap* sheet = decoded.picture;
    // With 95 characters and 16 columns this is 6 rows, so a 128x48 sheet gives 8x8 cells; a sheet
    // narrower than 16 or shorter than 6 pixels gives a zero size below.
    int rows = (CHAR_COUNT + SHEET_COLUMNS - 1) / SHEET_COLUMNS;
    int cell_width = sheet->width / SHEET_COLUMNS;
    int cell_height = sheet->height / rows;
    if (cell_width < 1 || cell_height < 1) {
        release_bitmap(sheet);
        *error = std::string("the overlay font is too small: ") + file_name;
        return false;
    }
    // Cell after cell; any colour but index 0 is ink.
    font_cells.assign(static_cast<std::size_t>(CHAR_COUNT) * cell_width * cell_height, 0);
    std::uint8_t* out = font_cells.data();
    for (int c = 0; c < CHAR_COUNT; ++c) {
        // Character c sits at column c % 16, row c / 16: 'A' (index 33) is at column 1, row 2.
        int left = (c % SHEET_COLUMNS) * cell_width;
        int top = (c / SHEET_COLUMNS) * cell_height;
        for (int y = 0; y < cell_height; ++y)
            for (int x = 0; x < cell_width; ++x) *out++ = pixels8(sheet)[(top + y) * sheet->width + left + x] != 0;
    }
    release_bitmap(sheet);
    *font = {cell_width, cell_height, FIRST_CHAR, CHAR_COUNT, font_cells.data()};
    return true;
}

std::string overlay_text(const Show& show, std::int32_t time, double frames_per_second, bool paused,
                         int volume_left, int volume_right) {
    char line[96];
    // The time is in microseconds, shown in seconds; snprintf cuts the line to fit the 96-byte
    // buffer.
    std::snprintf(line, sizeof line, "%8.3f s%s  %3.0f fps  vol %d", time / 1e6, paused ? " paused" : "",
                  frames_per_second, volume_left);
    std::string text = line;
    // The right volume is added only when it differs, as in "vol 5/7".
    if (volume_right != volume_left) {
        text += '/';
        text += std::to_string(volume_right);
    }
    int track = 0;
    // The tracks array ends at a null pointer; track counts the rows printed.
    for (TimelineEntry** cursor = show.tracks; *cursor != nullptr; ++cursor, ++track) {
        const TimelineEntry* e = *cursor;
        // An entry counts as playing only when time lies in [start, end) and it is not the
        // end-of-track marker.
        if (e->init_time == END_OF_TRACK || time < e->start || time >= e->end) {
            std::snprintf(line, sizeof line, "\n%2d -", track);
        } else {
            const char* name = show.effect_name != nullptr ? show.effect_name(e->render) : "?";
            std::snprintf(line, sizeof line, "\n%2d %-18s %7.2f %7.2f", track, name, e->start / 1e6, e->end / 1e6);
        }
        text += line;
    }
    return text;
}

std::string overlay_problem_text(const std::string& problem) {
    // 52 cells fit across the 320-pixel screen beside the box's margins.
    constexpr std::size_t WIDTH = 50;
    std::string text = "Script not taken; the last good one plays:";
    std::size_t from = 0;
    // Each line takes up to 50 characters and breaks at the last space at or before that point
    // when one lies past its start; a 120-character fault with no spaces comes out as lines of 50,
    // 50 and 20.
    while (from < problem.size()) {
        std::size_t end = std::min(problem.size(), from + WIDTH);
        if (end < problem.size()) {
            const std::size_t space = problem.rfind(' ', end);
            if (space != std::string::npos && space > from) end = space;
        }
        text += '\n';
        text.append(problem, from, end - from);
        from = end;
        while (from < problem.size() && problem[from] == ' ') ++from;
    }
    return text;
}
