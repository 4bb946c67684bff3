// The SDL platform on SDL's dummy video driver: what its events become for
// the engine, and the scaler that draws the screen into a larger window.
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/controls.h"
#include "platform/overlay/sign_mask.h"
#include "platform/posix/mixer.h"
#include "platform/sdl/sdl_platform.h"
#include "support/test_support.h"

namespace {

void push_key(SDLKey key, Uint8 type = SDL_KEYDOWN, SDLMod mod = KMOD_NONE) {
    SDL_Event e = {};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// Opens the platform on SDL's dummy drivers, without sound, at `scale`.
bool open_dummy_window(int scale, Devices* opened) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    PlatformSettings settings;
    settings.scale = scale;
    settings.sound = false;
    const TickSource* ticks = nullptr;
    std::string error;
    bool opened_ok = SDL_PLATFORM.open(settings, opened, &ticks, &error);
    if (!opened_ok) ADD_FAILURE() << error;
    return opened_ok;
}

TEST(SdlPlatform, EventsBecomeTheEnginesInputEvents) {
    Devices opened = {};
    ASSERT_TRUE(open_dummy_window(1, &opened));
    ASSERT_NE(opened.input, nullptr);
    EXPECT_EQ(opened.audio, nullptr);  // no sound asked for

    push_key(SDLK_ESCAPE);
    push_key(SDLK_ESCAPE, SDL_KEYUP);
    push_key(SDLK_p);
    push_key(SDLK_n, SDL_KEYDOWN, KMOD_LSHIFT);
    push_key(SDLK_f);
    push_key(SDLK_f, SDL_KEYDOWN, KMOD_LCTRL);
    push_key(SDLK_PLUS);
    push_key(SDLK_KP_MINUS);
    SDL_Event joy = {};
    joy.type = SDL_JOYBUTTONDOWN;
    joy.jbutton.button = BUTTON_A;
    SDL_PushEvent(&joy);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    struct Want {
        int type, code;
    };
    // Shift+N is the previous scene's key; F toggles fullscreen (the engine
    // sees nothing), but not with Ctrl.
    const Want wants[] = {{INPUT_KEY_DOWN, KEY_ESCAPE},       {0, 0},
                          {INPUT_KEY_DOWN, 'p'},              {INPUT_KEY_DOWN, KEY_SHIFT_N},
                          {0, 0},                             {INPUT_KEY_DOWN, 'f'},
                          {INPUT_BUTTON_DOWN, BUTTON_VOL_UP},
                          {INPUT_BUTTON_DOWN, BUTTON_VOL_DOWN}, {INPUT_BUTTON_DOWN, BUTTON_A},
                          {INPUT_QUIT, 0}};
    for (const Want& want : wants) {
        InputEvent event = {-1, -1};
        ASSERT_TRUE(opened.input->poll(&event));
        EXPECT_EQ(event.type, want.type);
        EXPECT_EQ(event.code, want.code);
    }
    InputEvent none;
    EXPECT_FALSE(opened.input->poll(&none));
    SDL_PLATFORM.close();
}

TEST(SdlPlatform, TheWindowPacesExactlyMaxFpsFramesASecond) {
    // Frames that take 5 ms to make: at 60 a second, 600 of them span ten
    // seconds to the millisecond (slots of a whole 16 ms would take 9.6 s).
    FramePace pace;
    std::uint32_t now = 123456;
    now += frame_pace_wait(&pace, 60, now);  // the first frame sets the origin
    const std::uint32_t first = now;
    for (int frame = 1; frame <= 600; ++frame) {
        now += 5;
        now += frame_pace_wait(&pace, 60, now);
        if (frame == 1) {
            EXPECT_EQ(now - first, 16u);
        } else if (frame == 3) {
            EXPECT_EQ(now - first, 50u);
        }
    }
    EXPECT_EQ(now - first, 10000u);
    // A late frame is not followed by a burst: the next slot counts from it.
    now += 40;
    EXPECT_EQ(frame_pace_wait(&pace, 60, now), 0u);
    now += 5;
    EXPECT_EQ(frame_pace_wait(&pace, 60, now), 11u);
}

TEST(SdlPlatform, ScalerDrawsExactBlocks) {
    const std::uint32_t frame[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
    for (int scale : {1, 2, 3, 5}) {
        int pitch = (3 * scale + 2) * 4;  // two spare words per row stay untouched
        std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch / 4) * 2 * scale, 0xDEAD);
        scale_frame(frame, 3, 2, reinterpret_cast<std::uint8_t*>(out.data()), pitch, scale);
        for (int y = 0; y < 2 * scale; ++y) {
            for (int x = 0; x < 3 * scale + 2; ++x) {
                std::uint32_t want = x < 3 * scale ? frame[(y / scale) * 3 + x / scale] : 0xDEAD;
                ASSERT_EQ(out[static_cast<std::size_t>(y) * (pitch / 4) + x], want)
                    << "scale " << scale << " at " << x << "," << y;
            }
        }
    }
}

TEST(SdlPlatform, OverlayIsDrawnOnTheWindowNeverIntoTheScreen) {
    Devices opened = {};
    ASSERT_TRUE(open_dummy_window(2, &opened));
    std::vector<std::uint32_t> screen(320 * 240, 0x00804020u);
    const std::vector<std::uint32_t> composed = screen;
    std::vector<std::uint8_t> cells(95 * 4, 1);  // every character a full 2x2 block
    OverlayFont font = {2, 2, 32, 95, cells.data()};
    Overlay overlay = {&font, "X"};
    auto window_pixel = [](int x, int y) {
        SDL_Surface* s = SDL_GetVideoSurface();
        return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    };

    SDL_PLATFORM.set_overlay(&overlay);
    opened.video->show(screen.data());
    // At scale 2: the box from (4, 4), the letter's block from (8, 8).
    EXPECT_EQ(window_pixel(2, 2), 0x00804020u);
    EXPECT_EQ(window_pixel(5, 5), 0x00402010u);  // darkened to half
    EXPECT_EQ(window_pixel(8, 8), 0x00FFFFFFu);
    EXPECT_EQ(window_pixel(11, 11), 0x00FFFFFFu);
    EXPECT_EQ(window_pixel(12, 12), 0x00402010u);
    EXPECT_EQ(window_pixel(400, 300), 0x00804020u);
    EXPECT_EQ(screen, composed);

    SDL_PLATFORM.set_overlay(nullptr);
    opened.video->show(screen.data());
    EXPECT_EQ(window_pixel(8, 8), 0x00804020u);
    SDL_PLATFORM.close();
}

TEST(SdlPlatform, SignIsDrawnInTheMiddleOfTheWindowNeverIntoTheScreen) {
    Devices opened = {};
    ASSERT_TRUE(open_dummy_window(2, &opened));
    std::vector<std::uint32_t> screen(320 * 240, 0x00804020u);
    const std::vector<std::uint32_t> composed = screen;
    auto window_pixel = [](int x, int y) {
        SDL_Surface* s = SDL_GetVideoSurface();
        return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    };

    // The pause sign alone: a 36x36 box around the middle of the 320x240
    // screen (142..177, 102..137), its bars from (148 + 6, 108 + 4); each a
    // 2x2 block of the window.
    Sign sign = {SIGN_PAUSED, 0, nullptr, nullptr};
    SDL_PLATFORM.show_sign(&sign);
    opened.video->show(screen.data());
    EXPECT_EQ(window_pixel(2 * 141, 2 * 120), 0x00804020u);
    EXPECT_EQ(window_pixel(2 * 142, 2 * 102), 0x00804020u);  // a cut corner
    EXPECT_EQ(window_pixel(2 * 143 + 1, 2 * 102 + 1), 0x00402010u);
    EXPECT_EQ(window_pixel(2 * 154, 2 * 112), 0x00FFFFFFu);
    EXPECT_EQ(window_pixel(2 * 157 + 1, 2 * 127 + 1), 0x00FFFFFFu);
    EXPECT_EQ(window_pixel(2 * 158, 2 * 112), 0x00402010u);
    EXPECT_EQ(window_pixel(2 * 178, 2 * 120), 0x00804020u);
    EXPECT_EQ(screen, composed);

    // Gone after its fade.
    SDL_Delay(SIGN_HOLD_MS + SIGN_FADE_MS + 50);
    opened.video->show(screen.data());
    EXPECT_EQ(window_pixel(2 * 154, 2 * 112), 0x00804020u);
    SDL_PLATFORM.close();
}

TEST(SoftwareMixer, LevelsScaleTheStream) {
    SOFTWARE_MIXER.write_pcm(50 + (50 << 8));
    std::int16_t samples[3] = {1000, -32768, 32512};
    software_mixer_apply(samples, 3);
    EXPECT_EQ(samples[0], 500);
    EXPECT_EQ(samples[1], -16384);
    EXPECT_EQ(samples[2], 16256);
    std::int32_t word = 0;
    ASSERT_TRUE(SOFTWARE_MIXER.read_pcm(&word));
    EXPECT_EQ(word, 50 + (50 << 8));
    SOFTWARE_MIXER.write_pcm(100 + (100 << 8));
}

}  // namespace
