// Controls and volume: the joystick and keyboard turned into one command per
// frame, and the PCM levels kept in the mixer.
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

extern std::int32_t volume_left;
extern std::int32_t volume_right;

// Joystick 0 and the current mixer levels.
void init_controls();
// Takes at most one input event and returns its command.
int poll_command();
// Writes both levels to the mixer as one PCM word.
void write_volume();

// The button rule of poll_command, apart from the event queue.
int button_command(int button);
