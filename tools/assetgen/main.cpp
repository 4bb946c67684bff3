// sixbit-assetgen: writes the show's whole asset pack, every picture of the
// picture file table, the border and the music, and the program's icons into
// a data directory.
//
//   sixbit-assetgen [--fonts DIR] DATA-DIR
//
// The output depends on nothing but this program and the fonts: no clock, no
// system randomness, so the same build always writes the same bytes.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "border.h"
#include "icon.h"
#include "music.h"
#include "overlay_font.h"
#include "pcx_writer.h"
#include "pictures.h"
#include "script/picture_files.h"
#include "text.h"

namespace {

const char* const USAGE =
    "usage: sixbit-assetgen [--fonts DIR] DATA-DIR\n"
    "Writes the asset pack (gfx/, sound/) and the icons (icons/hicolor/) into DATA-DIR.\n"
    "  --fonts DIR   take the DejaVu fonts from DIR alone, not from the system's fonts\n"
    "  --help        show this text\n";

struct Arguments {
    std::string data_dir;
    std::string font_dir;  // empty: the system's fonts
    bool help = false;
    std::string error;
};

// An argument that starts with '-' is an option or a mistake, never the data
// directory: "sixbit-assetgen --hlep" must not write a pack into "--hlep".
Arguments parse_arguments(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc && a.error.empty(); ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "--fonts" || arg.rfind("--fonts=", 0) == 0) {
            a.font_dir = arg == "--fonts" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(8);
            if (a.font_dir.empty()) a.error = "--fonts needs a directory";
        } else if (arg[0] == '-') {
            a.error = "unknown option " + arg;
        } else if (a.data_dir.empty()) {
            a.data_dir = arg;
        } else {
            a.error = "one data directory only (" + a.data_dir + ", " + arg + ")";
        }
    }
    if (a.error.empty() && !a.help && a.data_dir.empty()) a.error = "no data directory given";
    return a;
}

bool make_dir(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "sixbit-assetgen: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

// Makes every missing directory along `path`.
bool make_dirs(const std::string& path) {
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        if (!make_dir(path.substr(0, at))) return false;
    return make_dir(path);
}

bool write_or_complain(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!bytes.empty() && write_file(path, bytes)) return true;
    std::fprintf(stderr, "sixbit-assetgen: cannot write %s\n", path.c_str());
    return false;
}

// The icon in every theme size, icons/hicolor/NxN/apps/sixbit.png, and the
// window's icon, gfx/icon.bmp.
bool write_icons(const std::string& root) {
    for (int size : ICON_SIZES) {
        const std::string dir = root + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        if (!make_dirs(dir) || !write_or_complain(dir + "/sixbit.png", encode_icon_png(make_icon(size)))) return false;
    }
    return write_or_complain(root + "/gfx/icon.bmp", encode_window_icon_bmp(make_icon(WINDOW_ICON_SIZE)));
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments arguments = parse_arguments(argc, argv);
    if (arguments.help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (!arguments.error.empty()) {
        std::fprintf(stderr, "sixbit-assetgen: %s\n%s", arguments.error.c_str(), USAGE);
        return 2;
    }
    const std::string& root = arguments.data_dir;
    std::string error;
    if (!open_fonts(arguments.font_dir, error)) {
        for (std::size_t from = 0; from < error.size();) {
            std::size_t end = std::min(error.find('\n', from), error.size());
            std::fprintf(stderr, "sixbit-assetgen: %s\n", error.substr(from, end - from).c_str());
            from = end + 1;
        }
        return 1;
    }
    if (!make_dirs(root + "/gfx") || !make_dir(root + "/sound")) return 1;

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
    if (ok && !write_icons(root)) ok = false;
    IndexedPicture font_sheet;
    if (ok && !make_overlay_font(arguments.font_dir, font_sheet, error)) {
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
