// The browser platform's plain rules: the canvas's byte order and the keys.
#include <cstring>

#include "core/controls.h"
#include "core/devices.h"
#include "platform/web/surface_format.h"
#include "platform/web/web_keys.h"
#include "support/test_support.h"

namespace {

TEST(WebSurface, CanvasPixelsAreBytesRedGreenBlueOpaque) {
    const std::uint32_t screen[2] = {0x00123456u, 0x00FC0004u};
    std::uint32_t canvas[2];
    convert_pixels(screen, canvas, 2, CANVAS_FORMAT);
    unsigned char bytes[8];
    std::memcpy(bytes, canvas, sizeof bytes);
    const unsigned char expected[8] = {0x12, 0x34, 0x56, 0xFF, 0xFC, 0x00, 0x04, 0xFF};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));

    // The screen's own layout converts to itself.
    convert_pixels(screen, canvas, 2, SCREEN_FORMAT);
    EXPECT_EQ(canvas[0], screen[0]);
    EXPECT_EQ(canvas[1], screen[1]);
}

TEST(WebKeys, ThePageTakesTheShowsKeysAndLeavesTheRestToTheBrowser) {
    constexpr int SHIFT = KEY_MOD_SHIFT;
    struct Case {
        const char* key;
        const char* code;
        int modifiers;
        KeyAction wanted;
    };
    constexpr KeyAction BROWSERS = {KEY_ACTION_NONE, 0, 0};
    const Case cases[] = {
        // The show's own keys, as SDL 1.2 numbers them.
        // Space pauses and plays, as on web players; with Shift it is the
        // show's skip. Escape never ends the show on a page.
        {" ", "Space", 0, {KEY_ACTION_INPUT, INPUT_COMMAND, CMD_PAUSE}},
        {" ", "Space", SHIFT, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_SPACE}},
        {"Escape", "Escape", 0, BROWSERS},
        {"Escape", "Escape", SHIFT, BROWSERS},
        {"p", "KeyP", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_P}},
        {"P", "KeyP", SHIFT, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_P}},  // letters in lower case
        {"ArrowLeft", "ArrowLeft", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_LEFT}},
        {"ArrowRight", "ArrowRight", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_RIGHT}},
        {"PageUp", "PageUp", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_PAGE_UP}},
        {"PageDown", "PageDown", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_PAGE_DOWN}},
        {"Home", "Home", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_HOME}},
        {".", "Period", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_PERIOD}},
        {",", "Comma", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_COMMA}},
        // The players' keys; N with Shift is the previous scene, I the overlay.
        {"k", "KeyK", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_K}},
        {"j", "KeyJ", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_J}},
        {"l", "KeyL", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_L}},
        {"m", "KeyM", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_M}},
        {"n", "KeyN", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_N}},
        {"N", "KeyN", SHIFT, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_SHIFT_N}},
        {"N", "KeyN", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_N}},  // Caps Lock
        {"i", "KeyI", 0, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_I}},
        // + and - (wherever the layout puts them, and on the keypad) are the
        // volume buttons, as in the desktop window.
        {"+", "Equal", SHIFT, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_UP}},
        {"=", "Equal", 0, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_UP}},
        {"+", "BracketRight", 0, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_UP}},
        {"+", "NumpadAdd", 0, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_UP}},
        {"-", "Minus", 0, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_DOWN}},
        {"-", "NumpadSubtract", 0, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_DOWN}},
        // The window's keys, and F.
        {"F11", "F11", 0, {KEY_ACTION_FULLSCREEN, 0, 0}},
        {"f", "KeyF", 0, {KEY_ACTION_FULLSCREEN, 0, 0}},
        {"F", "KeyF", SHIFT, {KEY_ACTION_FULLSCREEN, 0, 0}},
        {"F12", "F12", 0, {KEY_ACTION_SCREENSHOT, 0, 0}},
        // The browser's keys: reload, focus, activation, search, keys the
        // show does not use, and every key with Ctrl, Alt or Meta.
        {"F5", "F5", 0, BROWSERS},
        {"Tab", "Tab", 0, BROWSERS},
        {"Tab", "Tab", SHIFT, BROWSERS},
        {"Enter", "Enter", 0, BROWSERS},
        {"Enter", "NumpadEnter", 0, BROWSERS},
        {"/", "Slash", 0, BROWSERS},
        {"?", "Slash", SHIFT, BROWSERS},
        {"ArrowUp", "ArrowUp", 0, BROWSERS},
        {"End", "End", 0, BROWSERS},
        {"1", "Digit1", 0, BROWSERS},
        {"1", "Numpad1", 0, BROWSERS},
        {"q", "KeyQ", 0, BROWSERS},
        {"r", "KeyR", KEY_MOD_CTRL, BROWSERS},
        {"p", "KeyP", KEY_MOD_CTRL, BROWSERS},
        {"l", "KeyL", KEY_MOD_META, BROWSERS},
        {"Enter", "Enter", KEY_MOD_ALT, BROWSERS},
        {"ArrowLeft", "ArrowLeft", KEY_MOD_ALT, BROWSERS},
        {"+", "Equal", KEY_MOD_CTRL | SHIFT, BROWSERS},
        {"Dead", "Quote", 0, BROWSERS},
        {"\xC3\xA9", "Digit2", 0, BROWSERS},
        {"Unidentified", "", 0, BROWSERS},
    };
    for (const Case& c : cases) {
        KeyAction got = key_action(c.key, c.code, c.modifiers);
        EXPECT_EQ(got.kind, c.wanted.kind) << c.key << " " << c.code << " " << c.modifiers;
        EXPECT_EQ(got.event_type, c.wanted.event_type) << c.key << " " << c.code;
        EXPECT_EQ(got.code, c.wanted.code) << c.key << " " << c.code;
    }
}

}  // namespace
