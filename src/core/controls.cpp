// Controls: one input event per frame becomes a command; the volume buttons
// change the levels and write them to the mixer.
#include "core/controls.h"

#include "core/devices.h"

std::int32_t volume_left = 0;
std::int32_t volume_right = 0;

void init_controls() {
    std::int32_t word = 0;
    if (devices.mixer != nullptr && devices.mixer->read_pcm(&word)) {
        volume_left = word & 0xFF;
        volume_right = word >> 8;
    }
}

void write_volume() {
    if (devices.mixer != nullptr) devices.mixer->write_pcm(volume_left + volume_right * 256);
}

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
    InputEvent event;
    if (devices.input == nullptr || !devices.input->poll(&event)) return CMD_NONE;
    switch (event.type) {
        case INPUT_KEY_DOWN:
            if (event.code == KEY_ESCAPE) return CMD_QUIT;
            if (event.code == KEY_SPACE) return CMD_SKIP;
            return CMD_NONE;
        case INPUT_BUTTON_DOWN:
            return button_command(event.code);
        case INPUT_QUIT:
            // A window's close button or a signal: the show ends as on Escape.
            return CMD_QUIT;
        default:
            return CMD_NONE;
    }
}
