// What a browser key press means to the show: the page's keyboard events
// (KeyboardEvent.key and .code) turned into the desktop's keys. The page
// takes only the keys the show uses; every other key, and every key held
// with Ctrl, Alt or Meta, stays the browser's (F5, Tab, Enter, /...). Tab,
// the desktop's overlay key, moves the focus on a page: I shows the overlay
// there. + and - are the joystick's volume buttons; F and F11 toggle
// fullscreen, F12 saves a screenshot, as in the desktop window. Two keys
// mean on a page what they mean on web players: Space pauses and plays
// (Shift+Space is the show's one-second skip there), and Escape is never
// the show's quit (the page closes what is open with it, or leaves
// fullscreen).
#pragma once

constexpr int KEY_ACTION_NONE = 0;        // not the show's: the browser acts on it
constexpr int KEY_ACTION_INPUT = 1;       // an input event for the engine
constexpr int KEY_ACTION_FULLSCREEN = 2;
constexpr int KEY_ACTION_SCREENSHOT = 3;

// Modifier keys held, as bits.
constexpr int KEY_MOD_SHIFT = 1;
constexpr int KEY_MOD_CTRL = 2;
constexpr int KEY_MOD_ALT = 4;
constexpr int KEY_MOD_META = 8;

struct KeyAction {
    int kind;        // one of KEY_ACTION_*
    int event_type;  // with KEY_ACTION_INPUT: INPUT_KEY_DOWN, INPUT_BUTTON_DOWN or INPUT_COMMAND
    int code;        // the key symbol, button number or command
};

// `key` and `code` as the browser names them ("a", "KeyA"; "Escape",
// "Escape"; "+", "NumpadAdd"), `modifiers` the KEY_MOD_ bits held.
KeyAction key_action(const char* key, const char* code, int modifiers);
