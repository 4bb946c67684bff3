// What a browser key press means to the show: the page's keyboard events
// (KeyboardEvent.key and .code) turned into the desktop's keys. Letters,
// digits and punctuation become their SDL 1.2 key symbols, as the engine
// expects; + and - are the joystick's volume buttons; F11 and Alt+Enter
// toggle fullscreen, F12 saves a screenshot, as in the desktop window.
#pragma once

constexpr int KEY_ACTION_NONE = 0;        // a key the show does not know
constexpr int KEY_ACTION_INPUT = 1;       // an input event for the engine
constexpr int KEY_ACTION_FULLSCREEN = 2;
constexpr int KEY_ACTION_SCREENSHOT = 3;

struct KeyAction {
    int kind;        // one of KEY_ACTION_*
    int event_type;  // with KEY_ACTION_INPUT: INPUT_KEY_DOWN or INPUT_BUTTON_DOWN
    int code;        // the key symbol or button number
};

// `key` and `code` as the browser names them ("a", "KeyA"; "Escape",
// "Escape"; "+", "NumpadAdd"), `alt` whether Alt is held.
KeyAction key_action(const char* key, const char* code, bool alt);
