// The PCX reader on small hand-made files, good and bad.
#include <cstdio>
#include <string>
#include <vector>

#include "pictures/pcx.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A file with the given size fields, pixel stream, marker and palette bytes.
Bytes pcx_file(int xmax, int ymax, const Bytes& stream, bool marker = true, int palette_bytes = 768) {
    Bytes f(128, 0);
    f[0] = 10;
    f[1] = 5;
    f[2] = 1;
    f[3] = 8;
    f[8] = static_cast<unsigned char>(xmax & 0xff);
    f[9] = static_cast<unsigned char>(xmax >> 8);
    f[10] = static_cast<unsigned char>(ymax & 0xff);
    f[11] = static_cast<unsigned char>(ymax >> 8);
    for (unsigned char c : stream) f.push_back(c);
    if (marker) f.push_back(12);
    for (int i = 0; i < palette_bytes; ++i) f.push_back(static_cast<unsigned char>(i % 3 == 0 ? 255 : i % 3 == 1 ? 128 : 3));
    return f;
}

std::string write_file(const std::string& name, const Bytes& bytes) {
    std::string path = scratch_dir("pcx-" + name) + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

TEST(Pcx, SizeRunsAndPalette) {
    // 159x127 in the header is a 160x128 picture: one run of 63, then runs and
    // literals fill it; a count-0 run consumes its value and writes nothing.
    Bytes stream;
    int left = 160 * 128 - 3;
    stream.push_back(0xC0);
    stream.push_back(0x99);  // count 0: nothing written
    stream.push_back(0xC1);
    stream.push_back(0xC5);  // one pixel of 0xC5
    stream.push_back(0x07);  // a literal
    stream.push_back(0x3F);
    while (left > 0) {
        int n = left > 63 ? 63 : left;
        stream.push_back(static_cast<unsigned char>(0xC0 | n));
        stream.push_back(0x21);
        left -= n;
    }
    Bitmap* b = load_pcx(write_file("good.pcx", pcx_file(159, 127, stream)).c_str());
    EXPECT_EQ(b->width, 160);
    EXPECT_EQ(b->height, 128);
    EXPECT_EQ(b->depth, 8);
    EXPECT_EQ(pixels8(b)[0], 0xC5);
    EXPECT_EQ(pixels8(b)[1], 0x07);
    EXPECT_EQ(pixels8(b)[2], 0x3F);
    EXPECT_EQ(pixels8(b)[3], 0x21);
    EXPECT_EQ(pixels8(b)[160 * 128 - 1], 0x21);
    // 255, 128, 3 becomes 63, 32, 0 with a zero first byte.
    EXPECT_EQ(b->palette[0], rgb18(63, 32, 0));
    EXPECT_EQ(b->palette[255], rgb18(63, 32, 0));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(b->palette[i], b->base_palette[i]);
    release_bitmap(b);
}

TEST(Pcx, BadFilesEndWithAMessageNamingTheFile) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    Bytes full_run = {0xC4, 0x01};  // 4 pixels for a 2x2 picture
    std::vector<Case> cases = {
        {"short-header.pcx", Bytes(20, 0), "PCX header truncated:"},
        {"short-pixels.pcx", pcx_file(1, 1, {0xC2, 0x01}, false, 0), "PCX pixel data truncated:"},
        {"run-value-missing.pcx", pcx_file(1, 1, {0xC3}, false, 0), "PCX pixel data truncated:"},
        {"overrun.pcx", pcx_file(1, 1, {0xC3, 0x01, 0xC2, 0x05}), "PCX run past end of picture:"},
        {"no-marker.pcx", pcx_file(1, 1, full_run, false, 0), "PCX palette missing:"},
        {"short-palette.pcx", pcx_file(1, 1, full_run, true, 700), "PCX palette truncated:"},
        {"too-wide.pcx", pcx_file(8192, 0, {}), "PCX picture size out of range:"},
        {"too-tall.pcx", pcx_file(0, 65535, {}), "PCX picture size out of range:"},
    };
    for (const Case& c : cases) {
        std::string path = write_file(c.name, c.bytes);
        EXPECT_FATAL(load_pcx(path.c_str()), std::string(c.message) + path) << c.name;
    }
    // The largest accepted side still loads.
    Bytes wide;
    for (int n = 8192; n > 0; n -= 63) {
        wide.push_back(static_cast<unsigned char>(0xC0 | (n > 63 ? 63 : n)));
        wide.push_back(2);
    }
    Bitmap* b = load_pcx(write_file("widest.pcx", pcx_file(8191, 0, wide)).c_str());
    EXPECT_EQ(b->width, 8192);
    release_bitmap(b);
}

TEST(Pcx, MissingFileKeepsItsMessageWhateverTheNameLength) {
    EXPECT_FATAL(load_pcx("gfx/none.pcx"), "File not found:gfx/none.pcx");
    std::string long_name = "gfx/" + std::string(300, 'x') + ".pcx";
    EXPECT_FATAL(load_pcx(long_name.c_str()), "File not found:" + long_name);
}

}  // namespace
