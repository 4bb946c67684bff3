// The inspector in the SDL window, on SDL's dummy driver: X opens it over a
// larger window and closes it again, the engine never sees its keys or its
// pointer, a click on a thumbnail shows that picture large, and the
// composed screen is only ever read.
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/inspector/inspector_view.h"
#include "platform/sdl/sdl_inspector.h"
#include "platform/sdl/sdl_platform.h"
#include "support/test_support.h"

namespace {

std::vector<std::uint32_t> picture_words(160 * 128, 0x3f000000u);  // blue
Inspection inspection;
int inspections = 0;

const Inspection* inspect() {
    ++inspections;
    return &inspection;
}

void push(Uint8 type, SDLKey key = SDLK_UNKNOWN) {
    SDL_Event e = {};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void push_click(int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&e);
}

std::uint32_t window_pixel(int x, int y) {
    SDL_Surface* s = SDL_GetVideoSurface();
    return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
}

TEST(SdlInspector, XOpensItBesideTheScreenAndAClickChoosesAPicture) {
    inspection = Inspection();
    inspection.show_length = 185000000;
    inspection.pictures.push_back({196, 160, 128, false, nullptr, picture_words.data(), nullptr,
                                   PictureState::WRITTEN_NOW, true, "Background zoom t0"});
    inspection.tracks.resize(11);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    PlatformSettings settings;
    settings.scale = 2;
    settings.sound = false;
    settings.inspect = inspect;
    Devices opened = {};
    const TickSource* ticks = nullptr;
    std::string error;
    ASSERT_TRUE(SDL_PLATFORM.open(settings, &opened, &ticks, &error)) << error;
    std::vector<std::uint32_t> screen(320 * 240, 0x00804020u);
    const std::vector<std::uint32_t> composed = screen;

    // Closed: the window is the screen at scale 2, nothing inspected.
    opened.video->show(screen.data());
    EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
    EXPECT_EQ(inspections, 0);

    // X is the inspector's: the engine's poll sees nothing, the window grows
    // (to 1280x960, or what the desktop has room for: the dummy driver's
    // 1024x768 less the decorations).
    push(SDL_KEYDOWN, SDLK_x);
    InputEvent event;
    EXPECT_FALSE(opened.input->poll(&event));
    EXPECT_TRUE(sdl_inspector_open());
    EXPECT_EQ(SDL_GetVideoSurface()->w, 1024);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 672);
    opened.video->show(screen.data());
    EXPECT_EQ(inspections, 1);
    EXPECT_EQ(screen, composed);
    const InspectorLayout overview = lay_out_inspector(SDL_GetVideoSurface()->w, SDL_GetVideoSurface()->h, 2,
                                                       inspection, InspectorChoice());
    EXPECT_EQ(window_pixel(overview.show.x + 1, overview.show.y + 1), 0x00804020u);
    const ViewRect thumb = overview.boxes[0].image;
    EXPECT_EQ(window_pixel(thumb.x + 2, thumb.y + 2), 0x0000fcu);

    // A click on the thumbnail, and the pointer over the window: the
    // inspector's too. The next frame shows the picture large.
    push_click(thumb.x + 2, thumb.y + 2);
    push(SDL_KEYDOWN, SDLK_p);
    ASSERT_TRUE(opened.input->poll(&event));
    EXPECT_EQ(event.type, INPUT_KEY_DOWN);
    EXPECT_EQ(event.code, 'p');
    opened.video->show(screen.data());
    InspectorChoice chosen;
    chosen.picture = 196;
    const InspectorLayout large = lay_out_inspector(SDL_GetVideoSurface()->w, SDL_GetVideoSurface()->h, 2,
                                                    inspection, chosen);
    ASSERT_EQ(large.chosen, 0);
    EXPECT_EQ(window_pixel(large.large.x + 3, large.large.y + 3), 0x0000fcu);
    // Backspace goes back to the overview.
    push(SDL_KEYDOWN, SDLK_BACKSPACE);
    EXPECT_FALSE(opened.input->poll(&event));
    opened.video->show(screen.data());
    EXPECT_EQ(window_pixel(overview.show.x + 1, overview.show.y + 1), 0x00804020u);

    // X again: the window is the screen's alone, and the inspector asks no more.
    push(SDL_KEYDOWN, SDLK_x);
    EXPECT_FALSE(opened.input->poll(&event));
    EXPECT_FALSE(sdl_inspector_open());
    opened.video->show(screen.data());
    EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 480);
    EXPECT_EQ(window_pixel(0, 0), 0x00804020u);
    EXPECT_EQ(inspections, 3);
    SDL_PLATFORM.close();
}

TEST(SdlInspector, WithoutAnInspectorXIsAnOrdinaryKey) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    PlatformSettings settings;
    settings.scale = 1;
    settings.sound = false;
    settings.inspector_open = true;  // asked for, but there is nothing to show
    Devices opened = {};
    const TickSource* ticks = nullptr;
    std::string error;
    ASSERT_TRUE(SDL_PLATFORM.open(settings, &opened, &ticks, &error)) << error;
    EXPECT_FALSE(sdl_inspector_open());
    push(SDL_KEYDOWN, SDLK_x);
    InputEvent event;
    ASSERT_TRUE(opened.input->poll(&event));
    EXPECT_EQ(event.type, INPUT_KEY_DOWN);
    EXPECT_EQ(event.code, 'x');
    EXPECT_FALSE(sdl_inspector_open());
    SDL_PLATFORM.close();
}

}  // namespace
