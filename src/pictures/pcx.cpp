// PCX reader: the picture size from the header, the run-length coded pixel
// stream from offset 128, then the marker byte and the 768-byte palette right
// behind the pixels. Components are reduced to 6 bits.
//
// Every read and write is bounded: a file that ends early, a run that would
// overflow the picture, or an absurd size ends through fatal_error naming the
// file, so no file can make the reader touch memory it does not own.
#include "pictures/pcx.h"

#include <cstdio>
#include <string>

#include "core/fatal.h"
#include "pictures/bitmap.h"

namespace {

constexpr int PIXEL_DATA_OFFSET = 128;
constexpr int MAX_SIDE = 8192;

[[noreturn]] void pcx_error(const char* what, const char* file_name, std::FILE* f) {
    if (f) std::fclose(f);
    std::string message = std::string(what) + file_name;
    fatal_error(message.c_str());
}

int read_byte(std::FILE* f, const char* file_name, const char* where) {
    int c = std::getc(f);
    if (c == EOF) pcx_error(where, file_name, f);
    return c;
}

}  // namespace

Bitmap* load_pcx(const char* file_name) {
    std::FILE* f = std::fopen(file_name, "rb");
    if (f == nullptr) pcx_error("File not found:", file_name, nullptr);

    unsigned char header[PIXEL_DATA_OFFSET];
    if (std::fread(header, 1, sizeof header, f) != sizeof header) {
        pcx_error("PCX header truncated:", file_name, f);
    }
    std::int32_t width = (header[8] | (header[9] << 8)) + 1;
    std::int32_t height = (header[10] | (header[11] << 8)) + 1;
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) {
        pcx_error("PCX picture size out of range:", file_name, f);
    }

    Bitmap* b = create_bitmap(width, height, DEPTH_CLUT);
    std::uint8_t* pixels = pixels8(b);
    const std::int32_t total = width * height;
    std::int32_t n = 0;
    while (n < total) {
        int c = read_byte(f, file_name, "PCX pixel data truncated:");
        if ((c & 0xC0) == 0xC0) {
            int value = read_byte(f, file_name, "PCX pixel data truncated:");
            int count = c & 0x3F;
            if (count > total - n) pcx_error("PCX run past end of picture:", file_name, f);
            for (int i = 0; i < count; ++i) pixels[n + i] = static_cast<std::uint8_t>(value);
            n += count;
        } else {
            pixels[n++] = static_cast<std::uint8_t>(c);
        }
    }

    read_byte(f, file_name, "PCX palette missing:");  // the marker, 12 in a sound file
    unsigned char rgb[768];
    if (std::fread(rgb, 1, sizeof rgb, f) != sizeof rgb) pcx_error("PCX palette truncated:", file_name, f);
    for (int i = 0; i < 256; ++i) {
        std::uint32_t entry = rgb18((rgb[3 * i] >> 2) & 0x3f, (rgb[3 * i + 1] >> 2) & 0x3f,
                                    (rgb[3 * i + 2] >> 2) & 0x3f);
        b->palette[i] = entry;
        b->base_palette[i] = entry;
    }
    std::fclose(f);
    return b;
}
