// sixbit-screen-hashes: the whole show headless on this machine, as
// scripts/frame-hashes.sh plays it, with one hash a frame of the screen in a
// framebuffer's own format, converted from the composed 32-bit screen as SDL
// 1.2 converts a surface (the top bits of each 8-bit component in its
// field): what the handheld's program must leave in a framebuffer of that
// format after each frame.
//   sixbit-screen-hashes 565|888|8888 [program options...]
// prints "frame K HASH" a frame, HASH the FNV-1a of the 240 rows of 320
// pixels in the format's little-endian bytes (565: 16-bit RGB565; 888:
// 24-bit, blue byte first; 8888: the screen's own 0x00RRGGBB words).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/startup.h"
#include "core/display.h"
#include "core/player.h"

namespace {

int format = 565;
long frame = 0;

void hash_frame(std::int32_t) {
    std::uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xff)) * 1099511628211ull;
    };
    for (std::uint32_t word : screen_pixels) {
        if (format == 565) {
            add(((word >> 8) & 0xf800) | ((word >> 5) & 0x07e0) | ((word >> 3) & 0x001f), 2);
        } else if (format == 888) {
            add(word & 0xffffff, 3);
        } else {
            add(word, 4);
        }
    }
    std::printf("frame %ld %016llx\n", frame++, static_cast<unsigned long long>(hash));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "565") != 0 && std::strcmp(argv[1], "888") != 0 &&
                     std::strcmp(argv[1], "8888") != 0)) {
        std::fprintf(stderr, "usage: sixbit-screen-hashes 565|888|8888 [program options...]\n");
        return 2;
    }
    format = std::atoi(argv[1]);
    std::vector<char*> args = {argv[0]};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    int status = demo_open(static_cast<int>(args.size()), args.data(), sixbit_show(), nullptr);
    if (status != DEMO_PLAYING) return status;
    frame_presented_hook = hash_frame;
    while (demo_frame()) {
    }
    return demo_close();
}
