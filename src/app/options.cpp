// Command-line parsing, kept small: a table of the known options, each matched
// exactly, with its value after a space or an equals sign.
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/edit_distance.h"
#include "core/player.h"

namespace {

// Demo time is counted in millionths of a second, so dividing by 1e6 gives seconds; option values
// are compared against this in seconds.
constexpr double SHOW_SECONDS = SHOW_LENGTH / 1e6;

// A number's text as people type it: spaces around it are taken alike at
// both ends; inside, decimal digits only, with a fraction where `fraction`
// allows one. No sign, no exponent, no hexadecimal ("0x10"), no "inf".
bool decimal_text(const char* text, bool fraction, std::string* digits) {
    // Only spaces and tabs are trimmed, so a newline or other blank inside the value makes the
    // text fail.
    std::string t(text);
    const std::size_t first = t.find_first_not_of(" \t");
    // Empty or all-blank text has no number.
    if (first == std::string::npos) return false;
    // Keeps the span from the first to the last non-blank character; with "  12 ", first is 2 and
    // the last is 3, so the length is 2 and t becomes "12".
    t = t.substr(first, t.find_last_not_of(" \t") - first + 1);
    bool any_digit = false;
    bool point = false;
    // Every character must be a digit or the single allowed point. A sign, an exponent letter, an
    // "x" or an inner space ends the check at once.
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            any_digit = true;
        } else if (c == '.' && fraction && !point) {
            point = true;
        } else {
            return false;
        }
    }
    *digits = t;
    // `digits` is written before this test, so callers must look only at the return value and not
    // at `digits` when it is false.
    return any_digit;
}

// Accepts only a whole number within low..high, both ends included; `out` is left unchanged on
// failure, so the option keeps its earlier value.
bool parse_int(const char* text, int low, int high, int* out) {
    std::string digits;
    if (!decimal_text(text, false, &digits)) return false;
    // errno is cleared first so that only an overflow from this strtol (a digit string past long's
    // range) is seen as ERANGE.
    errno = 0;
    long v = std::strtol(digits.c_str(), nullptr, 10);
    // Negative numbers never reach here because decimal_text refuses a sign, so `low` only matters
    // when it is above 0.
    if (errno != 0 || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

// Seconds as a non-negative decimal fraction, at most 100000. Whether a value also lies inside the
// show is left to the caller.
bool parse_seconds(const char* text, double* out) {
    std::string digits;
    if (!decimal_text(text, true, &digits)) return false;
    errno = 0;
    double v = std::strtod(digits.c_str(), nullptr);
    // A value over 100000 fails whether strtod set ERANGE or not.
    if (errno != 0 || v > 100000.0) return false;
    *out = v;
    return true;
}

// Splits on commas and parses each item as seconds. Items are appended to what `out` already
// holds, so a second --at adds to the first list, and the whole list is sorted again.
bool parse_time_list(const char* text, std::vector<double>* out) {
    std::string list(text);
    std::size_t from = 0;
    // Using `<=` lets a trailing comma produce one last empty item, which then fails. So "2,",
    // ",2" and "2,,3" are all refused instead of being skipped.
    while (from <= list.size()) {
        std::size_t comma = list.find(',', from);
        std::string item = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        double t;
        if (!parse_seconds(item.c_str(), &t)) return false;
        out->push_back(t);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // Sorting keeps duplicates: "12.5,2,2" becomes {2, 2, 12.5}. parse_options relies on back()
    // being the largest time.
    std::sort(out->begin(), out->end());
    return true;
}

// What an option does with its value (null for a flag); returns an error
// text, or null when the value is good.
using Apply = const char* (*)(Options& o, const char* value);

// One known option: its exact spelling, whether it takes a value, and the function that stores
// that value into Options or reports the problem.
struct OptionRule {
    const char* name;
    bool takes_value;
    Apply apply;
};

// Lookup is by exact string, so each spelling, including upper-case -NOSOUND and short forms such
// as -y and -h, needs its own row.
const OptionRule RULES[] = {
    {"-nosound", false, [](Options& o, const char*) -> const char* { o.no_sound = true; return nullptr; }},
    {"-NOSOUND", false, [](Options& o, const char*) -> const char* { o.no_sound = true; return nullptr; }},
    {"--headless", false, [](Options& o, const char*) -> const char* { o.headless = true; return nullptr; }},
    {"--fixed-fps", true, [](Options& o, const char* v) -> const char* {
         // On a bad value the message is returned and fixed_fps keeps its earlier value, because
         // parse_int writes only on success.
         return parse_int(v, 1, 1000, &o.fixed_fps) ? nullptr : "--fixed-fps needs a whole number from 1 to 1000";
     }},
    {"--data", true, [](Options& o, const char* v) -> const char* { o.data_dir = v; return nullptr; }},
    {"--shots", true, [](Options& o, const char* v) -> const char* { o.shots_dir = v; return nullptr; }},
    {"--at", true, [](Options& o, const char* v) -> const char* {
         return parse_time_list(v, &o.shot_times) ? nullptr : "--at needs a list of seconds such as 2,12.5,60";
     }},
    {"--inspect-shots", true, [](Options& o, const char* v) -> const char* { o.inspect_dir = v; return nullptr; }},
    {"--inspector", false, [](Options& o, const char*) -> const char* { o.inspector = true; return nullptr; }},
    {"--record", true, [](Options& o, const char* v) -> const char* {
         // Gives --record the flag that the later checks test as well as the path.
         o.record = true;
         o.record_path = v;
         return nullptr;
     }},
    {"--overwrite", false, [](Options& o, const char*) -> const char* { o.overwrite = true; return nullptr; }},
    {"-y", false, [](Options& o, const char*) -> const char* { o.overwrite = true; return nullptr; }},
    {"--scale", true, [](Options& o, const char* v) -> const char* {
         // Accepts 1 to 16 here; for a recording parse_options narrows this afterwards to
         // RECORDING_SCALE_MAX.
         return parse_int(v, 1, 16, &o.scale) ? nullptr : "--scale needs a whole number from 1 to 16";
     }},
    {"--fullscreen", false, [](Options& o, const char*) -> const char* { o.fullscreen = true; return nullptr; }},
    {"--max-fps", true, [](Options& o, const char* v) -> const char* {
         return parse_int(v, 0, 1000, &o.max_fps) ? nullptr : "--max-fps needs a whole number from 0 to 1000";
     }},
    {"--start", true, [](Options& o, const char* v) -> const char* {
         // The start must lie strictly before the show's length, while --until below may equal it.
         return parse_seconds(v, &o.start_s) && o.start_s < SHOW_SECONDS ? nullptr : "--start needs seconds from 0 to 185";
     }},
    {"--until", true, [](Options& o, const char* v) -> const char* {
         return parse_seconds(v, &o.until_s) && o.until_s <= SHOW_SECONDS ? nullptr : "--until needs seconds from 0 to 185";
     }},
    {"--no-menu", false, [](Options& o, const char*) -> const char* { o.no_menu = true; return nullptr; }},
    {"--frame-hashes", true, [](Options& o, const char* v) -> const char* { o.frame_hashes = v; return nullptr; }},
    {"--keys", true, [](Options& o, const char* v) -> const char* { o.keys_file = v; return nullptr; }},
    {"--script", true, [](Options& o, const char* v) -> const char* { o.script_file = v; return nullptr; }},
    {"--write-script", true, [](Options& o, const char* v) -> const char* { o.write_script = v; return nullptr; }},
    {"--watch", false, [](Options& o, const char*) -> const char* { o.watch = true; return nullptr; }},
    {"--help", false, [](Options& o, const char*) -> const char* { o.help = true; return nullptr; }},
    {"-h", false, [](Options& o, const char*) -> const char* { o.help = true; return nullptr; }},
    {"--version", false, [](Options& o, const char*) -> const char* { o.version = true; return nullptr; }},
};

// The known option a mistyped one was most likely meant to be, or "" when
// none is close: at most two edits, and fewer than half the word's letters
// (so "--bogus" is no near miss of "--shots"). Case is not an edit.
std::string nearest_option(const std::string& word) {
    // Lower-cases both words, so a miss that differs only in case has distance 0. "--HELP" fails
    // the exact lookup yet is suggested as "--help".
    auto folded = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const char* best = nullptr;
    // Starts at the largest size_t so that the first rule always becomes the best.
    std::size_t best_distance = static_cast<std::size_t>(-1);
    for (const OptionRule& rule : RULES) {
        std::size_t d = edit_distance(folded(word), folded(rule.name));
        // A strict `<` means that among equally close options, the first in table order wins.
        if (d < best_distance) {
            best_distance = d;
            best = rule.name;
        }
    }
    // Counts the characters after the leading dashes. A word made only of dashes counts 0 letters,
    // and with 0 letters the test below always refuses.
    const std::size_t letters = word.find_first_not_of('-') == std::string::npos
                                    ? 0
                                    : word.size() - word.find_first_not_of('-');
    // Example: with 5 letters, a distance of 2 passes (4 < 5); with 4 letters the same distance
    // fails (4 >= 4); a distance of 3 always fails.
    if (best == nullptr || best_distance > 2 || 2 * best_distance >= letters) return "";
    return best;
}

}  // namespace

// Arguments are read left to right, and the loop stops at the first error. Later checks run only
// while no error has been recorded, so o.error holds just the first problem.
Options parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        std::string arg = argv[i];
        std::string name = arg;
        const char* value = nullptr;
        std::size_t equals = arg.find('=');
        // Only arguments starting with "--" are split at '='. "-y=1" is looked up whole, finds no
        // rule and is warned about as unknown.
        bool inline_value = arg.rfind("--", 0) == 0 && equals != std::string::npos;
        if (inline_value) name = arg.substr(0, equals);

        const OptionRule* rule = nullptr;
        for (const OptionRule& r : RULES) {
            // The loop does not stop at a match, so if two rows had the same name the later one
            // would be used.
            if (name == r.name) rule = &r;
        }
        if (rule == nullptr) {
            // Ignored, as the show always did; a near miss gets a word.
            if (arg.size() > 1 && arg[0] == '-') {
                const std::string near = nearest_option(name);
                o.warnings.push_back("unknown option " + arg + " ignored" +
                                     (near.empty() ? std::string() : " (did you mean " + near + "?)"));
            }
            continue;
        }
        if (rule->takes_value) {
            if (inline_value) {
                // The value points into argv itself, just past the '='.
                value = argv[i] + equals + 1;
            } else if (i + 1 < argc) {
                // The next argument is taken as the value even if it starts with a dash: "--data
                // --headless" uses "--headless" as the folder name.
                value = argv[++i];
            } else {
                o.error = "option " + name + " needs a value";
                break;
            }
        } else if (inline_value) {
            o.error = "option " + name + " takes no value";
            break;
        }
        // An empty value is never meant: a file, a folder or a number that
        // the shell lost (--keys "$UNSET").
        if (value != nullptr && value[0] == '\0') {
            o.error = "option " + name + " needs a value, not an empty one";
            break;
        }
        if (const char* problem = rule->apply(o, value)) o.error = problem;
    }
    // Checks that concern more than one option run only after every argument is read, because
    // options may come in any order.
    if (o.error.empty() && !o.shot_times.empty() && o.shots_dir.empty() && o.inspect_dir.empty()) {
        o.error = "--at needs --shots DIR or --inspect-shots DIR";
    }
    if (o.error.empty() && o.overwrite && !o.record) o.error = "--overwrite needs --record FILE";
    // An until_s below zero counts as not given. When given, it must be strictly greater than
    // start_s.
    if (o.error.empty() && o.until_s >= 0.0 && o.until_s <= o.start_s) o.error = "--until must come after --start";
    // The show stops before its end, so no frame reaches a time at or after it.
    const double end = o.until_s >= 0.0 ? o.until_s : SHOW_SECONDS;
    // Because the list is sorted, checking the last time checks every time.
    if (o.error.empty() && !o.shot_times.empty() && o.shot_times.back() >= end) {
        o.error = "--at needs times before the end of the show (185 s, or --until)";
    }
    if (o.error.empty() && o.watch && o.script_file.empty()) o.error = "--watch needs --script FILE";
    // The tighter scale limit applies only to recordings; a window keeps the range of 1 to 16.
    if (o.error.empty() && o.record && o.scale > RECORDING_SCALE_MAX) {
        o.error = "--scale for a recording needs a whole number from 1 to " + std::to_string(RECORDING_SCALE_MAX);
    }
    return o;
}

void print_usage() {
    // The usage text goes to standard output. Choosing the exit status is left to the caller.
    std::printf(
        "Usage: sixbit [-nosound] [--headless] [--fixed-fps N] [--data DIR]\n"
        "              [--shots DIR --at T1,T2,...] [--inspect-shots DIR] [--inspector]\n"
        "              [--record FILE [--overwrite]] [--scale N] [--fullscreen] [--max-fps N]\n"
        "              [--start SECONDS] [--until SECONDS] [--no-menu] [--keys FILE]\n"
        "              [--frame-hashes FILE] [--script FILE [--watch]] [--write-script FILE]\n"
        "              [--help] [--version]\n"
        "\n"
        "Plays the sixbit show: 185 seconds of software-rendered effects and music.\n"
        "Options take their value after a space or an equals sign (--scale=2).\n"
        "\n"
        "  -nosound, -NOSOUND  play without music (the sample file is not read)\n"
        "  --headless          no window: the show plays in memory\n"
        "  --fixed-fps N       fixed-step clock: frame k plays at k/N seconds, no waiting\n"
        "  --data DIR          read gfx/ and sound/ from DIR\n"
        "  --shots DIR         write PNG screenshots into DIR (made when missing) ...\n"
        "  --at T1,T2,...      ... at the first frame reaching each time (seconds)\n"
        "  --inspect-shots DIR write the inspector's view as PNG into DIR at the times\n"
        "                      of --at (320x240 times --scale, default 4)\n"
        "  --inspector         open the window with the inspector open (X toggles it)\n"
        "  --record FILE       record the show to a video with ffmpeg (.mp4, .mov: H.264\n"
        "                      and AAC; .mkv: lossless FFV1 and FLAC; .webm: VP9 and\n"
        "                      Opus), headless, fixed step (60 frames per second unless\n"
        "                      --fixed-fps says otherwise); an existing FILE is refused\n"
        "  --overwrite, -y     ... unless this is given (a read-only FILE never is replaced)\n"
        "  --scale N           show (or record) the screen N times larger, every pixel\n"
        "                      an exact NxN block; a window takes the largest scale that\n"
        "                      fits the desktop by default, a recording 4 (at most 8)\n"
        "  --fullscreen        start in fullscreen (F11 or Alt+Enter toggles it)\n"
        "  --max-fps N         a window shows at most N frames per second (default 60;\n"
        "                      0: no limit)\n"
        "  --start SECONDS     begin the show at that demo time\n"
        "  --until SECONDS     end the show at that demo time\n"
        "  --no-menu           exit with status 0 after the report instead of starting\n"
        "                      the handheld's menu program\n"
        "  --keys FILE         press keys from FILE, lines \"N KEY\" (before frame N; N from\n"
        "                      0), KEY as SDL names it: p, left, page up, tab, escape...,\n"
        "                      with Shift as shift+n; # starts a comment. Headless, a\n"
        "                      pause that no later key lifts ends the run\n"
        "  --frame-hashes FILE write a hash of every frame (and of the music) to FILE\n"
        "  --script FILE       play the show's script from FILE (see --write-script)\n"
        "  --watch             with --script: read FILE again after every save and play\n"
        "                      on at the same demo time (a faulty save is shown and the\n"
        "                      last good script goes on)\n"
        "  --write-script FILE write the show's script (the built-in one, or --script's)\n"
        "                      to FILE (- for standard output) and end\n"
        "  --help              show this text\n"
        "  --version           show the version\n"
        "\n"
        "Keys: Escape quits, Space skips one second ahead, F11, Alt+Enter or F fullscreen,\n"
        "F12 screenshot, + and - volume, M mute. Closing the window or Ctrl+C ends the\n"
        "show too (a second Ctrl+C ends at once). P or K pauses and resumes; while paused\n"
        ". and , step one frame on or back. Left and Right seek 5 s, J and L 10 s, Page Up\n"
        "and Page Down 30 s, Home goes to the start, N and Shift+N to the next scene or\n"
        "back to this one; Tab or I shows the time overlay; X opens the inspector.\n"
        "Joystick: A skips, B or Y quits, VOL UP and VOL DOWN change the volume.\n"
        "\n"
        "Exit status: 0 after the show with --no-menu (and after --help, --version);\n"
        "1 after the show when the handheld's menu program cannot be started (the\n"
        "normal end on a desktop); 2 for a bad command line; 3 after a fatal error.\n");
}
