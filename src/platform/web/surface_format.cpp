// The screen's words rearranged for another surface's layout.
#include "platform/web/surface_format.h"

void convert_pixels(const std::uint32_t* screen, std::uint32_t* out, int count, const SurfaceFormat& format) {
    const int r = format.red_shift;
    const int g = format.green_shift;
    const int b = format.blue_shift;
    // ORed in as it is, so alpha_bits must already sit at its own bit position.
    const std::uint32_t alpha = format.alpha_bits;
    for (int i = 0; i < count; ++i) {
        std::uint32_t p = screen[i];
        // Each 8-bit component moves to its shift: with CANVAS_FORMAT, 0x00112233 becomes
        // 0xFF332211, bytes 11 22 33 FF in little-endian memory.
        out[i] = (((p >> 16) & 0xff) << r) | (((p >> 8) & 0xff) << g) | ((p & 0xff) << b) | alpha;
    }
}
