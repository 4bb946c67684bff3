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

TEST(WebKeys, BrowserKeysBecomeTheDesktopsKeys) {
    struct Case {
        const char* key;
        const char* code;
        bool alt;
        KeyAction wanted;
    };
    const Case cases[] = {
        // The show's own keys, as SDL 1.2 numbers them.
        {"Escape", "Escape", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_ESCAPE}},
        {" ", "Space", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_SPACE}},
        // Letters in lower case with or without Shift; a digit key is its digit.
        {"A", "KeyA", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, 'a'}},
        {"p", "KeyP", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, 'p'}},
        {"!", "Digit1", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, '1'}},
        {"Enter", "Enter", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, 13}},
        {"ArrowLeft", "ArrowLeft", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, 276}},
        // The scrubbing keys.
        {"ArrowRight", "ArrowRight", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_RIGHT}},
        {"PageUp", "PageUp", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_PAGE_UP}},
        {"PageDown", "PageDown", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_PAGE_DOWN}},
        {"Home", "Home", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_HOME}},
        {"Tab", "Tab", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_TAB}},
        {".", "Period", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_PERIOD}},
        {",", "Comma", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_COMMA}},
        {"P", "KeyP", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, KEY_P}},
        {"F1", "F1", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, 282}},
        {"1", "Numpad1", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, 257}},
        {"Enter", "NumpadEnter", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, 271}},
        // + and - (wherever the layout puts them, and on the keypad) are the
        // volume buttons, as in the desktop window.
        {"+", "Equal", false, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_UP}},
        {"=", "Equal", false, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_UP}},
        {"+", "BracketRight", false, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_UP}},
        {"+", "NumpadAdd", false, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_UP}},
        {"-", "Minus", false, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_DOWN}},
        {"-", "NumpadSubtract", false, {KEY_ACTION_INPUT, INPUT_BUTTON_DOWN, BUTTON_VOL_DOWN}},
        // The window's keys.
        {"F11", "F11", false, {KEY_ACTION_FULLSCREEN, 0, 0}},
        {"Enter", "Enter", true, {KEY_ACTION_FULLSCREEN, 0, 0}},
        {"Enter", "NumpadEnter", true, {KEY_ACTION_FULLSCREEN, 0, 0}},
        {"F12", "F12", false, {KEY_ACTION_SCREENSHOT, 0, 0}},
        // Keys without a desktop symbol stay the browser's.
        {"Dead", "Quote", false, {KEY_ACTION_NONE, 0, 0}},
        {"\xC3\xA9", "Digit2", false, {KEY_ACTION_INPUT, INPUT_KEY_DOWN, '2'}},
        {"\xC3\xA9", "Slash", false, {KEY_ACTION_NONE, 0, 0}},
        {"Unidentified", "", false, {KEY_ACTION_NONE, 0, 0}},
    };
    for (const Case& c : cases) {
        KeyAction got = key_action(c.key, c.code, c.alt);
        EXPECT_EQ(got.kind, c.wanted.kind) << c.key << " " << c.code;
        EXPECT_EQ(got.event_type, c.wanted.event_type) << c.key << " " << c.code;
        EXPECT_EQ(got.code, c.wanted.code) << c.key << " " << c.code;
    }
}

}  // namespace
