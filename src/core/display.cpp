// Display output: the border rows around the picture band are copied and
// the screen picture converted from 6-bit components and doubled, then the
// video device shows the result. Module-wide: the border, the composed screen
// and whether that screen already holds the border.
#include "core/display.h"

#include <cstring>
#include <string>

#include "core/devices.h"
#include "core/fatal.h"
#include "kernels/kernels.h"

std::uint32_t border_pixels[BORDER_WIDTH * BORDER_HEIGHT];
std::uint32_t screen_pixels[SCREEN_WIDTH * SCREEN_HEIGHT];

namespace {

// Whether screen_pixels holds the current border. The border does not change
// from frame to frame and the picture covers whole rows, so the present draws
// the border once and then only the picture.
bool border_on_screen = false;

// The border rows above and below the picture band; the rows in the band
// would be overwritten by the picture.
void draw_border(std::uint8_t* screen, int pitch) {
    for (int y = 0; y < BORDER_HEIGHT; ++y) {
        int row = BORDER_TOP_ROW + y;
        if (row >= PICTURE_TOP_ROW && row < PICTURE_TOP_ROW + PICTURE_HEIGHT) continue;
        std::memcpy(screen + row * pitch, border_pixels + y * BORDER_WIDTH, BORDER_WIDTH * 4);
    }
}

void draw_picture(std::uint8_t* screen, int pitch, const std::uint32_t* picture) {
    draw_picture_band(screen + PICTURE_TOP_ROW * pitch, pitch, picture, ScreenFormat::XRGB8888);
}

}  // namespace

// Bottom row first: the effects that run last in a frame (the text strips)
// work at the bottom of the picture, so its last rows are the ones a cache
// may still hold when the present starts.
void draw_picture_band(std::uint8_t* band, int pitch, const std::uint32_t* picture, ScreenFormat format) {
    if (format == ScreenFormat::RGB565) {
        for (int y = PICTURE_HEIGHT - 1; y >= 0; --y) {
            screen_row_565(reinterpret_cast<std::uint32_t*>(band + y * pitch), picture + y * PICTURE_WIDTH);
        }
        return;
    }
    for (int y = PICTURE_HEIGHT - 1; y >= 0; --y) {
        screen_row(reinterpret_cast<std::uint32_t*>(band + y * pitch), picture + y * PICTURE_WIDTH);
    }
}

DataFileStatus load_border(const char* file_name) {
    std::size_t got = 0;
    DataFileStatus status = read_whole_data_file(file_name, border_pixels, sizeof border_pixels, &got);
    if (status != DATA_FILE_OPEN) return status;
    // A short file leaves the rest of the border zero: black.
    std::memset(reinterpret_cast<std::uint8_t*>(border_pixels) + got, 0, sizeof border_pixels - got);
    // The file holds big-endian 0RGB words; turn each into a native word.
    for (std::uint32_t& p : border_pixels) p = __builtin_bswap32(p);
    border_on_screen = false;
    return DATA_FILE_OPEN;
}

void init_display() {
    DataFileStatus status = load_border(BORDER_FILE);
    if (status != DATA_FILE_OPEN) fatal_error((std::string(data_file_fault(status)) + BORDER_FILE).c_str());
    if (devices.video != nullptr && devices.video->border_ready != nullptr) devices.video->border_ready(border_pixels);
}

void draw_screen(std::uint8_t* screen, int pitch, const std::uint32_t* picture) {
    draw_border(screen, pitch);
    draw_picture(screen, pitch, picture);
}

bool screen_pixels_wanted = false;

void present_frame(const std::uint32_t* picture) {
    const VideoDevice* video = devices.video;
    const bool own_format = video != nullptr && video->show_picture != nullptr;
    if (own_format) video->show_picture(picture);
    if (own_format && !screen_pixels_wanted) return;
    auto* screen = reinterpret_cast<std::uint8_t*>(screen_pixels);
    if (!border_on_screen) {
        draw_border(screen, SCREEN_WIDTH * 4);
        border_on_screen = true;
    }
    draw_picture(screen, SCREEN_WIDTH * 4, picture);
    if (video != nullptr && !own_format) video->show(screen_pixels);
}
