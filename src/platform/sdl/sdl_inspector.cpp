// The inspector in the SDL window: its keys and pointer, the window size it
// asks for and the drawing of the view over the window, timed.
#include "platform/sdl/sdl_inspector.h"

#include <algorithm>
#include <chrono>

namespace {

// The size the inspector is laid out for where the desktop has room.
constexpr int WANTED_WIDTH = 1280;
constexpr int WANTED_HEIGHT = 960;
// Room left for the window's decorations, as the window's own scale leaves.
constexpr int DECORATIONS = 96;
// The cost shown is the average of this many frames.
constexpr int COST_FRAMES = 30;

struct SdlInspector {
    const Inspection* (*source)() = nullptr;
    bool open = false;
    InspectorChoice choice;
    InspectorLayout layout;
    const Inspection* shown = nullptr;
    std::int64_t cost_ns = 0;  // summed over the frames since the last average
    int cost_frames = 0;
    int cost_us = -1;          // the last average
};
SdlInspector inspector;

void choose(int picture) {
    inspector.choice.picture = picture;
}

}  // namespace

void sdl_inspector_start(const Inspection* (*source)(), bool open) {
    inspector = SdlInspector();
    inspector.source = source;
    inspector.open = open && source != nullptr;
    SDL_ShowCursor(inspector.open ? 1 : 0);
}

bool sdl_inspector_open() { return inspector.open; }

void sdl_inspector_window_size(int* width, int* height, int desktop_width, int desktop_height) {
    if (!inspector.open) return;
    int w = WANTED_WIDTH, h = WANTED_HEIGHT;
    if (desktop_width > 0 && desktop_height > 0) {
        w = std::min(w, desktop_width);
        h = std::min(h, desktop_height - DECORATIONS);
    }
    *width = std::max(*width, w);
    *height = std::max(*height, h);
}

bool sdl_inspector_event(const SDL_Event& event, void (*reopen)()) {
    if (inspector.source == nullptr) return false;
    if (event.type == SDL_KEYDOWN) {
        const SDLKey key = event.key.keysym.sym;
        const bool plain = (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_META)) == 0;
        if (key == SDLK_x && plain) {
            inspector.open = !inspector.open;
            inspector.choice.pointer_in = false;
            inspector.shown = nullptr;
            SDL_ShowCursor(inspector.open ? 1 : 0);
            reopen();
            return true;
        }
        if (!inspector.open || !plain || inspector.shown == nullptr) return false;
        if (key == SDLK_RIGHTBRACKET || key == SDLK_LEFTBRACKET) {
            choose(step_choice(*inspector.shown, inspector.choice.picture, key == SDLK_RIGHTBRACKET ? 1 : -1));
            return true;
        }
        if (key == SDLK_BACKSPACE) {
            choose(-1);
            return true;
        }
        return false;
    }
    if (!inspector.open) return false;
    if (event.type == SDL_MOUSEMOTION) {
        inspector.choice.pointer_in = true;
        inspector.choice.pointer_x = event.motion.x;
        inspector.choice.pointer_y = event.motion.y;
        return true;
    }
    if (event.type == SDL_ACTIVEEVENT && (event.active.state & SDL_APPMOUSEFOCUS) != 0 && event.active.gain == 0) {
        inspector.choice.pointer_in = false;
        return true;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && inspector.shown != nullptr) {
        const int x = event.button.x, y = event.button.y;
        const int box = inspector_box_at(inspector.layout, x, y);
        if (box >= 0) {
            const int id = inspector.shown->pictures[box].id;
            choose(id == inspector.choice.picture ? -1 : id);
        } else if (inspector.layout.large.holds(x, y)) {
            choose(-1);
        }
        return true;
    }
    return event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
}

ShownScreen sdl_inspector_draw(SDL_Surface* window, const std::uint32_t* screen, int screen_scale) {
    const auto began = std::chrono::steady_clock::now();
    const Inspection* in = inspector.source();
    inspector.shown = in;
    // A chosen picture that is no longer shown (its cue ended) leaves the
    // overview.
    bool still_there = false;
    for (const InspectedPicture& p : in->pictures) still_there = still_there || p.id == inspector.choice.picture;
    if (!still_there) inspector.choice.picture = -1;
    inspector.layout = lay_out_inspector(window->w, window->h, screen_scale, *in, inspector.choice);
    draw_inspector(static_cast<std::uint8_t*>(window->pixels), window->pitch, inspector.layout, *in, inspector.choice,
                   screen, inspector.cost_us);
    inspector.cost_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count();
    if (++inspector.cost_frames == COST_FRAMES) {
        inspector.cost_us = static_cast<int>(inspector.cost_ns / COST_FRAMES / 1000);
        inspector.cost_ns = 0;
        inspector.cost_frames = 0;
    }
    return {inspector.layout.show, inspector.layout.show_scale};
}
