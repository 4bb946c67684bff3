// Controls: one SDL event per frame becomes a command; the volume buttons
// change the levels and write them to the mixer.
#include "device/controls.h"

#include <SDL.h>

#include "device/mixer.h"
#include "device/screenshot.h"
#include "device/video.h"

std::int32_t volume_left = 0;
std::int32_t volume_right = 0;

void init_controls() {
    SDL_Init(SDL_INIT_JOYSTICK);
    SDL_JoystickOpen(0);  // stays open until SDL_Quit
    choose_mixer();
    std::int32_t word = 0;
    if (mixer->read_pcm(&word)) {
        volume_left = word & 0xFF;
        volume_right = word >> 8;
    }
}

void write_volume() { mixer->write_pcm(volume_left + volume_right * 256); }

int button_command(int button) {
    switch (button) {
        case BUTTON_A:
            return CMD_SKIP;
        case BUTTON_B:
        case BUTTON_Y:
            return CMD_QUIT;
        case BUTTON_VOL_UP:
            // The ceiling is 99, not the mixer's 100.
            volume_right += 10;
            if (volume_right > 99) volume_right = 99;
            volume_left += 10;
            if (volume_left > 99) volume_left = 99;
            break;
        case BUTTON_VOL_DOWN:
            volume_right -= 10;
            if (volume_right < 0) volume_right = 0;
            volume_left -= 10;
            if (volume_left < 0) volume_left = 0;
            break;
        default:
            break;
    }
    write_volume();
    return CMD_NONE;
}

int poll_command() {
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return CMD_NONE;
    switch (event.type) {
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) return CMD_QUIT;
            if (event.key.keysym.sym == SDLK_SPACE) return CMD_SKIP;
            // Desktop additions; the player still sees no command.
            if (event.key.keysym.sym == SDLK_F11) toggle_fullscreen();
            if (event.key.keysym.sym == SDLK_F12) save_screenshot();
            return CMD_NONE;
        case SDL_JOYBUTTONDOWN:
            return button_command(event.jbutton.button);
        default:
            return CMD_NONE;
    }
}
