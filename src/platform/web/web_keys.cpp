// Browser keys to the desktop's keys: the SDL 1.2 key symbols by name, the
// desktop window's own keys, and the volume keys of the SDL platform; only
// the keys the show reacts to are taken, Space and Escape as web players
// take them.
#include "platform/web/web_keys.h"

#include <cstring>

#include "core/controls.h"
#include "core/devices.h"

namespace {

struct NamedKey {
    const char* name;
    int symbol;
};

// KeyboardEvent.key names of keys without a character, with their SDL 1.2
// symbols.
constexpr NamedKey NAMED_KEYS[] = {
    {"Backspace", 8},   {"Tab", 9},          {"Clear", 12},      {"Enter", 13},     {"Pause", 19},
    {"Escape", 27},     {" ", 32},           {"Delete", 127},    {"ArrowUp", 273},  {"ArrowDown", 274},
    {"ArrowRight", 275}, {"ArrowLeft", 276}, {"Insert", 277},    {"Home", 278},     {"End", 279},
    {"PageUp", 280},    {"PageDown", 281},   {"F1", 282},        {"F2", 283},       {"F3", 284},
    {"F4", 285},        {"F5", 286},         {"F6", 287},        {"F7", 288},       {"F8", 289},
    {"F9", 290},        {"F10", 291},        {"F13", 294},       {"F14", 295},      {"F15", 296},
    {"NumLock", 300},   {"CapsLock", 301},   {"ScrollLock", 302}, {"Shift", 304},   {"Control", 306},
    {"Alt", 308},       {"Meta", 310},       {"Help", 315},      {"PrintScreen", 316}, {"ContextMenu", 319},
};

// KeyboardEvent.code names of the keypad, whatever Num Lock says.
constexpr NamedKey KEYPAD_KEYS[] = {
    {"Numpad0", 256},      {"Numpad1", 257},     {"Numpad2", 258},       {"Numpad3", 259},
    {"Numpad4", 260},      {"Numpad5", 261},     {"Numpad6", 262},       {"Numpad7", 263},
    {"Numpad8", 264},      {"Numpad9", 265},     {"NumpadDecimal", 266}, {"NumpadDivide", 267},
    {"NumpadMultiply", 268}, {"NumpadEnter", 271}, {"NumpadEqual", 272},
};

template <int N>
int find_symbol(const NamedKey (&table)[N], const char* name) {
    for (const NamedKey& k : table) {
        if (std::strcmp(k.name, name) == 0) return k.symbol;
    }
    return 0;
}

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

KeyAction input(int type, int code) { return {KEY_ACTION_INPUT, type, code}; }

}  // namespace

KeyAction key_action(const char* key, const char* code, int modifiers) {
    const KeyAction none = {KEY_ACTION_NONE, 0, 0};
    if ((modifiers & (KEY_MOD_CTRL | KEY_MOD_ALT | KEY_MOD_META)) != 0) return none;
    if (same(key, "F11") || same(key, "f") || same(key, "F")) return {KEY_ACTION_FULLSCREEN, 0, 0};
    if (same(key, "F12")) return {KEY_ACTION_SCREENSHOT, 0, 0};
    if (same(key, "+") || same(key, "=") || same(code, "NumpadAdd")) return input(INPUT_BUTTON_DOWN, BUTTON_VOL_UP);
    if (same(key, "-") || same(code, "NumpadSubtract")) return input(INPUT_BUTTON_DOWN, BUTTON_VOL_DOWN);
    // Tab moves the focus through the page's controls; Escape is the page's.
    if (same(key, "Tab") || same(key, "Escape")) return none;
    if (same(key, " ")) {
        return (modifiers & KEY_MOD_SHIFT) != 0 ? input(INPUT_KEY_DOWN, KEY_SPACE) : input(INPUT_COMMAND, CMD_PAUSE);
    }

    int symbol = find_symbol(KEYPAD_KEYS, code);
    if (symbol == 0) symbol = find_symbol(NAMED_KEYS, key);
    // A digit key is its digit with or without Shift, as SDL 1.2 names the
    // key, not the character it types.
    if (symbol == 0 && std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0') {
        symbol = code[5];
    }
    // Other characters of one byte: letters in lower case, as SDL 1.2's
    // symbols are, but for N with Shift (the previous scene).
    if (symbol == 0 && key[0] > ' ' && key[0] < 127 && key[1] == '\0') {
        symbol = key[0];
        if (symbol >= 'A' && symbol <= 'Z') symbol += 'a' - 'A';
        if ((modifiers & KEY_MOD_SHIFT) != 0) symbol = shifted_key(symbol);
    }
    if (symbol == 0 || key_command(symbol) == CMD_NONE) return none;
    return input(INPUT_KEY_DOWN, symbol);
}
