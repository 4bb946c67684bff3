// The present's rows in plain C++: each 6-bit component times 4 in its screen
// byte, each pixel twice; and the same in a 16-bit framebuffer's RGB565.
#include "kernels/kernels.h"

namespace {

constexpr std::int32_t PICTURE_WIDTH = 160;

// Byte 0 carries no colour; 6-bit components become 8-bit ones with their
// low two bits clear.
inline std::uint32_t screen_word(std::uint32_t p) {
    return (((p >> 8) & 0xff) << 18) + (((p >> 16) & 0xff) << 10) + ((p >> 24) << 2);
}

}  // namespace

void screen_row_c(std::uint32_t* row, const std::uint32_t* source) {
    for (std::int32_t x = 0; x < PICTURE_WIDTH; ++x) {
        std::uint32_t value = screen_word(source[x]);
        row[2 * x] = value;
        row[2 * x + 1] = value;
    }
}

void screen_row_565_c(std::uint32_t* row, const std::uint32_t* source) {
    for (std::int32_t x = 0; x < PICTURE_WIDTH; ++x) {
        std::uint32_t word = screen_word(source[x]);
        std::uint32_t pixel = ((word >> 8) & 0xf800) | ((word >> 5) & 0x07e0) | ((word >> 3) & 0x001f);
        row[x] = pixel | (pixel << 16);
    }
}
