// Command-line parsing, kept small: each option is matched exactly.
#include "core/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool parse_int(const char* text, int low, int high, int* out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

bool parse_seconds(const char* text, double* out) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(v >= 0.0) || v > 100000.0) return false;
    *out = v;
    return true;
}

bool parse_time_list(const char* text, std::vector<double>* out) {
    std::string list(text);
    std::size_t from = 0;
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

Options parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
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
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            o.help = true;
        } else if (std::strcmp(a, "--version") == 0) {
            o.version = true;
        }
        // Anything else is ignored, as the show always did.
        if (!o.error.empty()) break;
    }
    if (o.error.empty() && !o.shot_times.empty() && o.shots_dir.empty()) o.error = "--at needs --shots DIR";
    return o;
}

void print_usage() {
    std::printf(
        "Usage: sixbit [-nosound] [--headless] [--fixed-fps N] [--data DIR]\n"
        "              [--shots DIR --at T1,T2,...] [--help] [--version]\n"
        "\n"
        "Plays the sixbit show: 185 seconds of software-rendered effects and music.\n"
        "\n"
        "  -nosound, -NOSOUND  play without music (the sample file is not read)\n"
        "  --headless          no window (SDL's dummy video driver)\n"
        "  --fixed-fps N       fixed-step clock: frame k plays at k/N seconds, no waiting\n"
        "  --data DIR          read gfx/ and sound/ from DIR\n"
        "  --shots DIR         write PNG screenshots into DIR ...\n"
        "  --at T1,T2,...      ... at the first frame reaching each time (seconds)\n"
        "  --help              show this text\n"
        "  --version           show the version\n"
        "\n"
        "Keys: Escape quits, Space skips one second ahead.\n"
        "Joystick: A skips, B or Y quits, VOL UP and VOL DOWN change the volume.\n");
}
