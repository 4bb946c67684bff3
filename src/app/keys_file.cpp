// Key names and the scripted-keys file.
#include "app/keys_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/controls.h"
#include "core/data_file.h"

namespace {

struct NamedKey {
    const char* name;
    int symbol;
};

// The names SDL 1.2 gives keys that are not a single printable character.
const NamedKey NAMED_KEYS[] = {
    {"backspace", 8},   {"tab", 9},         {"return", 13},    {"escape", 27},   {"space", 32},
    {"delete", 127},    {"up", 273},        {"down", 274},     {"right", 275},   {"left", 276},
    {"insert", 277},    {"home", 278},      {"end", 279},      {"page up", 280}, {"page down", 281},
    {"[0]", 256},       {"[1]", 257},       {"[2]", 258},      {"[3]", 259},     {"[4]", 260},
    {"[5]", 261},       {"[6]", 262},       {"[7]", 263},      {"[8]", 264},     {"[9]", 265},
    {"[.]", 266},       {"[/]", 267},       {"[*]", 268},      {"[-]", 269},     {"[+]", 270},
    {"enter", 271},     {"equals", 272},
};

constexpr int FIRST_FUNCTION_KEY = 282;  // "f1" .. "f15"

// The longest line a keys file may hold, and how much of a line an error
// message repeats.
constexpr std::size_t LONGEST_LINE = 256;
constexpr std::size_t QUOTED_LENGTH = 60;

std::string lower_case(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A line as a message repeats it: shortened, and every byte that is not
// printable (a NUL, a control character) written as \xNN, so the message
// shows it and is not cut short by it.
std::string quoted(const std::string& line) {
    std::string shown;
    for (std::size_t i = 0; i < line.size() && i < QUOTED_LENGTH; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c >= 32 && c < 127) {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return "\"" + shown + (line.size() > QUOTED_LENGTH ? "...\"" : "\"");
}

std::string valid_key_names() {
    std::string names = "a single printable character (a, 5, ., ...)";
    for (const NamedKey& key : NAMED_KEYS) names += std::string(", ") + key.name;
    return names + ", f1 to f15, or button N; shift+KEY holds Shift (shift+n)";
}

// One line without its end: the event it holds, or nothing for a blank or
// comment-only line. False with the reason in `error`.
bool parse_line(std::string line, bool* has_event, ScriptedEvent* out, std::string* error) {
    const std::string as_written = line;
    std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    *has_event = first != std::string::npos;
    if (!*has_event) return true;
    const char* text = line.c_str() + first;
    char* end = nullptr;
    long frame = std::strtol(text, &end, 10);
    std::size_t at = static_cast<std::size_t>(end - line.c_str());
    bool ok = end != text && frame >= 0 && at < line.size() && (line[at] == ' ' || line[at] == '\t');
    if (!ok) {
        *error = "expected \"FRAME KEY\", got " + quoted(as_written);
        return false;
    }
    std::string name = lower_case(line.substr(line.find_first_not_of(" \t", at)));
    // "shift+KEY": the key with Shift held, passed on as a window passes it.
    const std::string SHIFT = "shift+";
    const bool shifted = name.size() > SHIFT.size() && name.compare(0, SHIFT.size(), SHIFT) == 0;
    if (shifted) name.erase(0, SHIFT.size());
    InputEvent event = {INPUT_KEY_DOWN, key_symbol(name)};
    if (shifted && event.code >= 0) event.code = shifted_key(event.code);
    if (!shifted && name.rfind("button ", 0) == 0) {
        char* button_end = nullptr;
        long button = std::strtol(name.c_str() + 7, &button_end, 10);
        bool good = button_end != name.c_str() + 7 && *button_end == '\0' && button >= 0 && button < 256;
        event = {INPUT_BUTTON_DOWN, good ? static_cast<int>(button) : -1};
    }
    if (event.code < 0) {
        *error = "unknown key " + quoted(name) + "; a key is " + valid_key_names();
        return false;
    }
    *out = {frame, event};
    return true;
}

}  // namespace

int key_symbol(const std::string& name) {
    for (const NamedKey& key : NAMED_KEYS) {
        if (name == key.name) return key.symbol;
    }
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        // Letters are named in lower case, as their symbols are.
        if (c > 32 && c < 127 && !(c >= 'A' && c <= 'Z')) return c;
    }
    if (name.size() >= 2 && name[0] == 'f') {
        char* end = nullptr;
        long n = std::strtol(name.c_str() + 1, &end, 10);
        if (*end == '\0' && n >= 1 && n <= 15) return FIRST_FUNCTION_KEY + static_cast<int>(n) - 1;
    }
    return -1;
}

bool read_keys_file(const std::string& path, std::vector<ScriptedEvent>* events, std::string* error) {
    DataFile file;
    DataFileStatus status = open_data_file(path.c_str(), &file);
    if (status != DATA_FILE_OPEN) {
        *error = status == DATA_FILE_NOT_REGULAR ? "the keys file " + path + " is not a regular file"
                                                 : "cannot read the keys file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    // Each line as it ends; false (the file closed) when it is not good.
    auto take_line = [&]() {
        ++number;
        bool has_event = false;
        ScriptedEvent event;
        std::string reason;
        if (!parse_line(line, &has_event, &event, &reason)) {
            *error = path + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        if (has_event) events->push_back(event);
        line.clear();
        return true;
    };
    char chunk[4096];
    for (;;) {
        std::size_t got = read_data_file(&file, chunk, sizeof chunk);
        for (std::size_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                if (!take_line()) {
                    close_data_file(&file);
                    return false;
                }
            } else if (line.size() == LONGEST_LINE) {
                close_data_file(&file);
                *error = path + ":" + std::to_string(number + 1) + ": a line longer than " +
                         std::to_string(LONGEST_LINE) + " characters: " + quoted(line);
                return false;
            } else {
                line += chunk[i];
            }
        }
        // A short read is the end of the file (or a read error there).
        if (got < sizeof chunk) break;
    }
    // The last line needs no line end.
    if (!line.empty() && !take_line()) {
        close_data_file(&file);
        return false;
    }
    close_data_file(&file);
    std::stable_sort(events->begin(), events->end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return true;
}
