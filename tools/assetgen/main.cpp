// sixbit-assetgen: writes the show's whole asset pack, every picture of the
// picture file table, the border and the music, into a data directory.
//
//   sixbit-assetgen <data-dir> [font-dir]
//
// The output depends on nothing but this program and the fonts: no clock, no
// system randomness, so the same build always writes the same bytes.
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "border.h"
#include "music.h"
#include "overlay_font.h"
#include "pcx_writer.h"
#include "pictures.h"
#include "script/picture_files.h"
#include "text.h"

namespace {

const char* const DEFAULT_FONT_DIR = "/usr/share/fonts/truetype/dejavu";

bool make_dir(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "sixbit-assetgen: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

bool write_or_complain(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (write_file(path, bytes)) return true;
    std::fprintf(stderr, "sixbit-assetgen: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: sixbit-assetgen <data-dir> [font-dir]\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string font_dir = argc == 3 ? argv[2] : DEFAULT_FONT_DIR;
    std::string error;
    if (!open_fonts(font_dir, error)) {
        std::fprintf(stderr, "sixbit-assetgen: %s\n", error.c_str());
        return 1;
    }
    if (!make_dir(root) || !make_dir(root + "/gfx") || !make_dir(root + "/sound")) return 1;

    // Two threads share the work: a helper makes the music and then takes
    // pictures without text from a common queue; this thread sets the text
    // pictures (FreeType stays on one thread), the border, and then helps with
    // the queue. Every file depends only on its own recipe, never on which
    // thread made it or when.
    std::vector<PictureId> queue, lettered;
    for (PictureId id = 0; id < FILE_PICTURES; ++id) (picture_uses_fonts(id) ? lettered : queue).push_back(id);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    auto make = [&](PictureId id) {
        if (!write_or_complain(root + "/" + picture_file(id), encode_pcx(make_picture(id)))) ok = false;
    };
    auto drain = [&] {
        for (std::size_t k = next++; k < queue.size() && ok; k = next++) make(queue[k]);
    };
    std::vector<std::int8_t> music;
    std::thread helper([&] {
        music = make_music();
        drain();
    });
    for (PictureId id : lettered)
        if (ok) make(id);
    if (ok && !write_or_complain(root + "/gfx/border.chk", make_border())) ok = false;
    IndexedPicture font_sheet;
    if (ok && !make_overlay_font(font_dir, font_sheet, error)) {
        std::fprintf(stderr, "sixbit-assetgen: %s\n", error.c_str());
        ok = false;
    }
    if (ok && !write_or_complain(root + "/" + OVERLAY_FONT_FILE, encode_pcx(font_sheet))) ok = false;
    drain();
    helper.join();
    if (ok && !write_or_complain(root + "/sound/sound.raw", std::vector<std::uint8_t>(music.begin(), music.end())))
        ok = false;
    if (!ok) return 1;
    close_fonts();
    return 0;
}
