// The handheld platform's rules, apart from its devices: what a framebuffer
// mode offers, a mode's pixel layout, the GPIO word's presses, the input
// event key codes and the music a sound device's room takes. Built by the
// ARMv4T build alone (sixbit-handheld-rules) and run under qemu by
// scripts/handheld-check.sh; the devices themselves are checked there, end
// to end, against the double.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/handheld/buttons.h"
#include "platform/handheld/framebuffer.h"
#include "platform/handheld/oss_audio.h"

namespace {

struct Mode {
    std::uint32_t xres, yres, yres_virtual, bits;
    FbBitfield red, green, blue;
    std::uint32_t line_length, smem_len, visual;
};

FbVarScreeninfo var_of(const Mode& m) {
    FbVarScreeninfo var = {};
    var.xres = var.xres_virtual = m.xres;
    var.yres = m.yres;
    var.yres_virtual = m.yres_virtual;
    var.bits_per_pixel = m.bits;
    var.red = m.red;
    var.green = m.green;
    var.blue = m.blue;
    return var;
}

FbFixScreeninfo fix_of(const Mode& m) {
    FbFixScreeninfo fix = {};
    fix.line_length = m.line_length;
    fix.smem_len = m.smem_len;
    fix.visual = m.visual;
    return fix;
}

constexpr FbBitfield R5 = {11, 5, 0}, G6 = {5, 6, 0}, B5 = {0, 5, 0};
constexpr FbBitfield R8 = {16, 8, 0}, G8 = {8, 8, 0}, B8 = {0, 8, 0};
constexpr std::uint32_t TRUECOLOR = 2, PSEUDOCOLOR = 3;

TEST(HandheldRules, WhatAFramebufferModeOffers) {
    struct Case {
        const char* what;
        Mode mode;
        FbFormat format;
        int left, top;
        bool two_pages;
        const char* why;
    } cases[] = {
        {"the handheld's own", {320, 240, 480, 16, R5, G6, B5, 640, 2 * 153600, TRUECOLOR}, FbFormat::RGB565, 0, 0, true, ""},
        {"one page of memory", {320, 240, 480, 16, R5, G6, B5, 640, 153600, TRUECOLOR}, FbFormat::RGB565, 0, 0, false, ""},
        {"no second page asked for", {320, 240, 240, 16, R5, G6, B5, 640, 2 * 153600, TRUECOLOR}, FbFormat::RGB565, 0, 0, false, ""},
        {"32 bits, larger, centred", {640, 480, 960, 32, R8, G8, B8, 2560, 2 * 1228800, TRUECOLOR}, FbFormat::XRGB8888, 160, 120, true, ""},
        {"rows longer than the panel", {320, 240, 240, 32, R8, G8, B8, 1536, 368640, 4}, FbFormat::XRGB8888, 0, 0, false, ""},
        {"blue and red swapped", {320, 240, 240, 16, B5, G6, R5, 640, 153600, TRUECOLOR}, FbFormat::OTHER, 0, 0, false, ""},
        {"24 bits", {480, 272, 272, 24, R8, G8, B8, 1440, 391680, TRUECOLOR}, FbFormat::OTHER, 80, 16, false, ""},
        {"an odd half width starts on an even column", {326, 240, 240, 16, R5, G6, B5, 652, 156480, TRUECOLOR}, FbFormat::RGB565, 2, 0, false, ""},
        {"8 bits", {320, 240, 240, 8, {}, {}, {}, 320, 76800, PSEUDOCOLOR}, FbFormat::UNUSABLE, 0, 0, false, "8 bits per pixel"},
        {"a palette", {320, 240, 240, 16, R5, G6, B5, 640, 153600, PSEUDOCOLOR}, FbFormat::UNUSABLE, 0, 0, false, "not packed true colour pixels"},
        {"too small", {320, 200, 200, 16, R5, G6, B5, 640, 128000, TRUECOLOR}, FbFormat::UNUSABLE, 0, 0, false, "320x200, smaller than 320x240"},
        {"short rows", {320, 240, 240, 16, R5, G6, B5, 320, 153600, TRUECOLOR}, FbFormat::UNUSABLE, 0, 0, false, "rows of 320 bytes, shorter than the panel's"},
        {"short memory", {320, 240, 240, 16, R5, G6, B5, 640, 100000, TRUECOLOR}, FbFormat::UNUSABLE, 0, 0, false, "100000 bytes of memory, less than a page"},
        {"bits the wrong way round", {320, 240, 240, 16, {11, 5, 1}, G6, B5, 640, 153600, TRUECOLOR}, FbFormat::UNUSABLE, 0, 0, false, "components stored most significant bit on the right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FbPlan plan = plan_framebuffer(var_of(c.mode), fix_of(c.mode));
        EXPECT_EQ(plan.format, c.format);
        EXPECT_EQ(plan.why, c.why);
        if (c.format == FbFormat::UNUSABLE) continue;
        EXPECT_EQ(plan.left, c.left);
        EXPECT_EQ(plan.top, c.top);
        EXPECT_EQ(plan.two_pages, c.two_pages);
        EXPECT_EQ(plan.bytes_per_pixel, static_cast<int>(c.mode.bits / 8));
        EXPECT_EQ(plan.page_bytes, c.mode.line_length * c.mode.yres);
    }
}

// The top bits of each 8-bit component in its field, as SDL 1.2 converts.
TEST(HandheldRules, AScreenWordInAModesLayout) {
    FbVarScreeninfo rgb565 = var_of({320, 240, 240, 16, R5, G6, B5, 640, 0, 0});
    FbVarScreeninfo bgr565 = var_of({320, 240, 240, 16, B5, G6, R5, 640, 0, 0});
    FbVarScreeninfo xrgb = var_of({320, 240, 240, 32, R8, G8, B8, 1280, 0, 0});
    FbVarScreeninfo wide = var_of({320, 240, 240, 32, {20, 10, 0}, {10, 10, 0}, {0, 10, 0}, 1280, 0, 0});
    EXPECT_EQ(pixel_in_mode(0x00fc0000u, rgb565), 0xf800u);
    EXPECT_EQ(pixel_in_mode(0x0000fc00u, rgb565), 0x07e0u);
    EXPECT_EQ(pixel_in_mode(0x00123456u, rgb565), (0x12u >> 3 << 11) | (0x34u >> 2 << 5) | (0x56u >> 3));
    EXPECT_EQ(pixel_in_mode(0x00fc0000u, bgr565), 0x001fu);
    EXPECT_EQ(pixel_in_mode(0xff123456u, xrgb), 0x00123456u);  // bits 24-31 carry no colour
    EXPECT_EQ(pixel_in_mode(0x00ff0001u, wide), (0x3fcu << 20) | 0x004u);
}

TEST(HandheldRules, APressIsABitSetThatWasClear) {
    struct Case {
        std::uint32_t before, now, presses;
    } cases[] = {
        {0, 0, 0},
        {0, 1u << 12, 1u << 12},                         // A pressed
        {1u << 12, 1u << 12, 0},                         // A held: no repeat
        {1u << 12, 0, 0},                                // released: nothing
        {1u << 8, (1u << 8) | (1u << 13), 1u << 13},     // START held, B pressed
        {0, (1u << 16) | (1u << 17), (1u << 16) | (1u << 17)},  // both volume buttons at once
    };
    for (const Case& c : cases) EXPECT_EQ(gpio_presses(c.before, c.now), c.presses) << c.before << " " << c.now;
}

TEST(HandheldRules, TheKeyCodesOfTodaysHandhelds) {
    struct Case {
        int code, button;
    } cases[] = {
        {0x130, 12},  // BTN_SOUTH (BTN_A): A skips
        {0x131, 13},  // BTN_EAST (BTN_B): B quits
        {0x134, 15},  // BTN_WEST (BTN_Y): Y quits
        {0x133, 14},  // BTN_NORTH (BTN_X)
        {115, 16},    // KEY_VOLUMEUP
        {114, 17},    // KEY_VOLUMEDOWN
        {0x13b, 8},   // BTN_START
        {0x13a, 9},   // BTN_SELECT
        {0x220, 0},   // BTN_DPAD_UP
        {106, 6},     // KEY_RIGHT
        {0x13d, 18},  // BTN_THUMBL: the stick's click
        {30, -1},     // KEY_A of a keyboard: none of the handheld's
        {0x110, -1},  // BTN_LEFT of a mouse
    };
    for (const Case& c : cases) EXPECT_EQ(button_of_key_code(c.code), c.button) << c.code;
}

// Whole groups of four samples (a byte of the sample track), each sample
// taking 2 bytes a channel.
TEST(HandheldRules, TheMusicASoundDevicesRoomTakes) {
    EXPECT_EQ(oss_audio_bytes_for(0, 1), 0);
    EXPECT_EQ(oss_audio_bytes_for(-8, 1), 0);
    EXPECT_EQ(oss_audio_bytes_for(7, 1), 0);
    EXPECT_EQ(oss_audio_bytes_for(2048, 1), 2048);
    EXPECT_EQ(oss_audio_bytes_for(2047, 1), 2040);
    EXPECT_EQ(oss_audio_bytes_for(15, 2), 0);
    EXPECT_EQ(oss_audio_bytes_for(4100, 2), 4096);
}

}  // namespace
