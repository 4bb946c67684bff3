// Controls and volume: one input event per frame becomes a command for the
// player; the volume buttons change the PCM levels and write them to the
// mixer.
#pragma once

#include <cstdint>

constexpr int CMD_NONE = 0;
constexpr int CMD_QUIT = 1;
constexpr int CMD_SKIP = 57;

// Joystick buttons as the handheld's SDL driver numbers them.
constexpr int BUTTON_A = 12;
constexpr int BUTTON_B = 13;
constexpr int BUTTON_Y = 15;
constexpr int BUTTON_VOL_UP = 16;
constexpr int BUTTON_VOL_DOWN = 17;

// Key symbols the show reacts to, numbered as SDL 1.2 numbers them.
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;

extern std::int32_t volume_left;
extern std::int32_t volume_right;

// The current mixer levels (both stay 0 when the mixer cannot be read).
void init_controls();
// Takes at most one input event and returns its command.
int poll_command();
// Writes both levels to the mixer as one PCM word.
void write_volume();

// The button rule of poll_command, apart from the event queue.
int button_command(int button);
