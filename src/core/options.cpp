// Command-line parsing, kept small: each option is matched exactly.
#include "core/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Accepts only a whole base-10 number in [low, high] with nothing after it: "12x" fails because
// end stops at 'x', an empty text fails because end stays at text, and an overflow fails through
// errno. *out is written only on success.
bool parse_int(const char* text, int low, int high, int* out) {
    char* end = nullptr;
    // strtol sets errno only on failure, so a value left from an earlier call must be cleared
    // first.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

// Same checks for a decimal number of seconds. Writing !(v >= 0.0) rather than v < 0.0 also
// rejects NaN, since every comparison with NaN is false. The cap of 100000 keeps later conversions
// to microseconds in range.
bool parse_seconds(const char* text, double* out) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(v >= 0.0) || v > 100000.0) return false;
    *out = v;
    return true;
}

// Every comma-separated item must parse, so an empty item fails: "2,,5" or a trailing comma gives
// an empty string, which strtod cannot read. The times are appended to what *out already holds and
// then sorted, so "60,2" gives 2 then 60, and a second --at adds to the first.
bool parse_time_list(const char* text, std::vector<double>* out) {
    std::string list(text);
    std::size_t from = 0;
    // Using <= lets a trailing comma produce one last, empty item (from == size), which then
    // fails.
    while (from <= list.size()) {
        std::size_t comma = list.find(',', from);
        std::string item = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        double t;
        if (!parse_seconds(item.c_str(), &t)) return false;
        out->push_back(t);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    std::sort(out->begin(), out->end());
    return true;
}

}  // namespace

// Walks argv from index 1. An option that takes a value gets it from needs_value, which moves i
// past that value. The first error stops the walk, and the checks after the loop then run only
// when no error is set. For example, "--start 10 --until 5" reads both values and then fails the
// ordering check.
Options parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Read ahead for every option but used only after needs_value has accepted it, so a flag
        // followed by another option never consumes that option.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needs_value = [&](const char* name) {
            if (value == nullptr) {
                o.error = std::string("option ") + name + " needs a value";
                return false;
            }
            ++i;
            return true;
        };
        if (std::strcmp(a, "-nosound") == 0 || std::strcmp(a, "-NOSOUND") == 0) {
            o.no_sound = true;
        } else if (std::strcmp(a, "--headless") == 0) {
            o.headless = true;
        } else if (std::strcmp(a, "--fixed-fps") == 0) {
            // needs_value has already set the error text, so the walk just stops.
            if (!needs_value(a)) break;
            if (!parse_int(value, 1, 1000, &o.fixed_fps)) o.error = "--fixed-fps needs a whole number from 1 to 1000";
        } else if (std::strcmp(a, "--data") == 0) {
            if (!needs_value(a)) break;
            o.data_dir = value;
        } else if (std::strcmp(a, "--shots") == 0) {
            if (!needs_value(a)) break;
            o.shots_dir = value;
        } else if (std::strcmp(a, "--at") == 0) {
            if (!needs_value(a)) break;
            if (!parse_time_list(value, &o.shot_times)) o.error = "--at needs a list of seconds such as 2,12.5,60";
        } else if (std::strcmp(a, "--record") == 0) {
            if (!needs_value(a)) break;
            o.record_path = value;
        } else if (std::strcmp(a, "--scale") == 0) {
            if (!needs_value(a)) break;
            if (!parse_int(value, 1, 16, &o.scale)) o.error = "--scale needs a whole number from 1 to 16";
        } else if (std::strcmp(a, "--fullscreen") == 0) {
            o.fullscreen = true;
        } else if (std::strcmp(a, "--start") == 0) {
            if (!needs_value(a)) break;
            // --start must lie below 185 and --until may equal 185, so every start leaves some
            // show to play.
            if (!parse_seconds(value, &o.start_s) || o.start_s >= 185.0) o.error = "--start needs seconds from 0 to 185";
        } else if (std::strcmp(a, "--until") == 0) {
            if (!needs_value(a)) break;
            if (!parse_seconds(value, &o.until_s) || o.until_s > 185.0) o.error = "--until needs seconds from 0 to 185";
        } else if (std::strcmp(a, "--no-menu") == 0) {
            o.no_menu = true;
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            o.help = true;
        } else if (std::strcmp(a, "--version") == 0) {
            o.version = true;
        }
        // Anything else is ignored, as the show always did.
        if (!o.error.empty()) break;
    }
    // Checked after the walk, so --shots may come before or after --at.
    if (o.error.empty() && !o.shot_times.empty() && o.shots_dir.empty()) o.error = "--at needs --shots DIR";
    // Only a non-negative until_s is compared. Equal times fail too, so "--start 5 --until 5" is
    // an error.
    if (o.error.empty() && o.until_s >= 0.0 && o.until_s <= o.start_s) o.error = "--until must come after --start";
    return o;
}

// Writes the help text to standard output.
void print_usage() {
    std::printf(
        "Usage: sixbit [-nosound] [--headless] [--fixed-fps N] [--data DIR]\n"
        "              [--shots DIR --at T1,T2,...] [--record FILE] [--scale N]\n"
        "              [--fullscreen] [--start SECONDS] [--until SECONDS] [--no-menu]\n"
        "              [--help] [--version]\n"
        "\n"
        "Plays the sixbit show: 185 seconds of software-rendered effects and music.\n"
        "\n"
        "  -nosound, -NOSOUND  play without music (the sample file is not read)\n"
        "  --headless          no window (SDL's dummy video driver)\n"
        "  --fixed-fps N       fixed-step clock: frame k plays at k/N seconds, no waiting\n"
        "  --data DIR          read gfx/ and sound/ from DIR\n"
        "  --shots DIR         write PNG screenshots into DIR ...\n"
        "  --at T1,T2,...      ... at the first frame reaching each time (seconds)\n"
        "  --record FILE       record the show to a video (.mp4: H.264 and AAC; .mkv:\n"
        "                      lossless FFV1 and FLAC) with ffmpeg, headless, fixed step\n"
        "                      (60 frames per second unless --fixed-fps says otherwise)\n"
        "  --scale N           show (or record) the screen N times larger, every pixel\n"
        "                      an exact NxN block; a window takes the largest scale that\n"
        "                      fits the desktop by default, a recording 3\n"
        "  --fullscreen        start in fullscreen (F11 toggles it, F12 saves a PNG)\n"
        "  --start SECONDS     begin the show at that demo time\n"
        "  --until SECONDS     end the show at that demo time\n"
        "  --no-menu           exit with status 0 after the report instead of starting\n"
        "                      the handheld's menu program\n"
        "  --help              show this text\n"
        "  --version           show the version\n"
        "\n"
        "Keys: Escape quits, Space skips one second ahead, F11 fullscreen, F12 screenshot.\n"
        "Joystick: A skips, B or Y quits, VOL UP and VOL DOWN change the volume.\n");
}
