// Controls: one input event per frame becomes a command; the volume buttons
// change the levels and write them to the mixer.
#include "core/controls.h"

#include "core/devices.h"

std::int32_t volume_left = 0;
std::int32_t volume_right = 0;
bool muted = false;

namespace {

struct KeyCommand {
    int key;
    int command;
};

// The handheld's two keys, then the desktop's scrubbing keys, then the keys
// video players use (K pauses, J and L jump 10 s, M mutes).
const KeyCommand KEY_COMMANDS[] = {
    {KEY_ESCAPE, CMD_QUIT},
    {KEY_SPACE, CMD_SKIP},
    {KEY_P, CMD_PAUSE},
    {KEY_PERIOD, CMD_STEP_FORWARD},
    {KEY_COMMA, CMD_STEP_BACK},
    {KEY_LEFT, CMD_SEEK_BACK},
    {KEY_RIGHT, CMD_SEEK_FORWARD},
    {KEY_PAGE_UP, CMD_SEEK_BACK_LONG},
    {KEY_PAGE_DOWN, CMD_SEEK_FORWARD_LONG},
    {KEY_HOME, CMD_SEEK_START},
    {KEY_TAB, CMD_OVERLAY},
    {KEY_K, CMD_PAUSE},
    {KEY_J, CMD_JUMP_BACK},
    {KEY_L, CMD_JUMP_FORWARD},
    {KEY_M, CMD_MUTE},
    {KEY_N, CMD_NEXT_SCENE},
    {KEY_SHIFT_N, CMD_PREVIOUS_SCENE},
    {KEY_I, CMD_OVERLAY},
};

// Commands the controls carry out themselves; the player sees none.
int controls_act(int command) {
    if (command != CMD_MUTE) return command;
    muted = !muted;
    write_volume();
    return CMD_NONE;
}

}  // namespace

void init_controls() {
    std::int32_t word = 0;
    if (devices.mixer != nullptr && devices.mixer->read_pcm(&word)) {
        volume_left = word & 0xFF;
        volume_right = word >> 8;
    }
}

void write_volume() {
    if (devices.mixer != nullptr) devices.mixer->write_pcm(muted ? 0 : volume_left + volume_right * 256);
}

void set_volume_level(int level) {
    volume_left = volume_right = level < 0 ? 0 : level > 100 ? 100 : level;
    muted = false;
    write_volume();
}

int button_command(int button) {
    switch (button) {
        case BUTTON_A:
            return CMD_SKIP;
        case BUTTON_B:
        case BUTTON_Y:
            return CMD_QUIT;
        case BUTTON_VOL_UP:
            muted = false;
            // The ceiling is 99, not the mixer's 100.
            volume_right += 10;
            if (volume_right > 99) volume_right = 99;
            volume_left += 10;
            if (volume_left > 99) volume_left = 99;
            break;
        case BUTTON_VOL_DOWN:
            muted = false;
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

int shifted_key(int key) { return key == KEY_N ? KEY_SHIFT_N : key; }

int key_command(int key) {
    for (const KeyCommand& k : KEY_COMMANDS) {
        if (k.key == key) return k.command;
    }
    return CMD_NONE;
}

int poll_command() {
    InputEvent event;
    if (devices.input == nullptr || !devices.input->poll(&event)) return CMD_NONE;
    switch (event.type) {
        case INPUT_KEY_DOWN:
            return controls_act(key_command(event.code));
        case INPUT_COMMAND:
            return controls_act(event.code);
        case INPUT_BUTTON_DOWN:
            return button_command(event.code);
        case INPUT_QUIT:
            // A window's close button or a signal: the show ends as on Escape.
            return CMD_QUIT;
        default:
            return CMD_NONE;
    }
}
