// PCX encoding. Runs never cross a scan line, as other readers decode line by
// line; a byte of 0xC0 or more is always written as a run of one.
#include "pcx_writer.h"

#include <cstdio>

namespace {

void put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
    out[at] = static_cast<std::uint8_t>(value & 255);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 255);
}

}  // namespace

IndexedPicture make_indexed(int width, int height) {
    IndexedPicture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    return p;
}

void set_palette(IndexedPicture& picture, const Palette& palette) {
    for (int i = 0; i < 256; ++i) {
        picture.palette[3 * i] = static_cast<std::uint8_t>(std::lround(clamp01(palette[i].r) * 255.0));
        picture.palette[3 * i + 1] = static_cast<std::uint8_t>(std::lround(clamp01(palette[i].g) * 255.0));
        picture.palette[3 * i + 2] = static_cast<std::uint8_t>(std::lround(clamp01(palette[i].b) * 255.0));
    }
}

std::vector<std::uint8_t> encode_pcx(const IndexedPicture& picture) {
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version
    out[2] = 1;   // run-length encoding
    out[3] = 8;   // bits per pixel
    put16(out, 8, picture.width - 1);
    put16(out, 10, picture.height - 1);
    put16(out, 12, 72);
    put16(out, 14, 72);
    out[65] = 1;  // planes
    put16(out, 66, picture.width);  // bytes per line: all widths are even
    put16(out, 68, 1);              // colour palette
    out.reserve(out.size() + picture.pixels.size() + 769);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
        int x = 0;
        while (x < picture.width) {
            std::uint8_t value = row[x];
            int run = 1;
            while (x + run < picture.width && run < 63 && row[x + run] == value) ++run;
            if (run > 1 || value >= 0xC0) {
                out.push_back(static_cast<std::uint8_t>(0xC0 | run));
            }
            out.push_back(value);
            x += run;
        }
    }
    out.push_back(0x0C);
    out.insert(out.end(), picture.palette.begin(), picture.palette.end());
    return out;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
