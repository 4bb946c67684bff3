// Key names and the scripted-keys file.
#include "app/keys_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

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
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read the keys file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        char* end = nullptr;
        long frame = std::strtol(line.c_str(), &end, 10);
        std::size_t at = static_cast<std::size_t>(end - line.c_str());
        bool ok = end != line.c_str() && frame >= 0 && at < line.size() && line[at] == ' ';
        std::string name = ok ? line.substr(at + 1) : "";
        InputEvent event = {INPUT_KEY_DOWN, key_symbol(name)};
        if (ok && name.rfind("button ", 0) == 0) {
            char* button_end = nullptr;
            long button = std::strtol(name.c_str() + 7, &button_end, 10);
            event = {INPUT_BUTTON_DOWN, *button_end == '\0' && button >= 0 && button < 256 ? static_cast<int>(button) : -1};
        }
        if (!ok || event.code < 0) {
            *error = path + ":" + std::to_string(number) + ": expected \"FRAME KEY\", got \"" + line + "\"";
            return false;
        }
        events->push_back({frame, event});
    }
    std::stable_sort(events->begin(), events->end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return true;
}
