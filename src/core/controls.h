// Controls and volume: one input event per frame becomes a command for the
// player; the volume buttons change the PCM levels and write them to the
// mixer. Besides the handheld's quit and skip, the desktop's keys pause,
// step, seek, jump between scenes, mute and show the time overlay.
#pragma once

#include <cstdint>

constexpr int CMD_NONE = 0;
constexpr int CMD_QUIT = 1;
constexpr int CMD_SKIP = 57;
// Scrubbing: the player pauses, steps and seeks; the overlay is the
// platform's to draw.
constexpr int CMD_PAUSE = 2;             // pause or resume
constexpr int CMD_STEP_FORWARD = 3;      // while paused: one frame on
constexpr int CMD_STEP_BACK = 4;         // while paused: one frame back
constexpr int CMD_SEEK_BACK = 5;         // 5 s back
constexpr int CMD_SEEK_FORWARD = 6;      // 5 s on
constexpr int CMD_SEEK_BACK_LONG = 7;    // 30 s back
constexpr int CMD_SEEK_FORWARD_LONG = 8; // 30 s on
constexpr int CMD_SEEK_START = 9;        // to demo time 0
constexpr int CMD_OVERLAY = 10;          // show or hide the time overlay
constexpr int CMD_MUTE = 11;             // mute or unmute (controls act on it; the player sees CMD_NONE)
constexpr int CMD_JUMP_BACK = 12;        // 10 s back
constexpr int CMD_JUMP_FORWARD = 13;     // 10 s on
constexpr int CMD_NEXT_SCENE = 14;       // to the start of the next scene
constexpr int CMD_PREVIOUS_SCENE = 15;   // to the start of this scene, or of the one before near its start
// What a page's play and pause buttons and a media key ask for: unlike P,
// they do nothing when the show is already as asked.
constexpr int CMD_PLAY = 16;             // resume if paused
constexpr int CMD_HOLD = 17;             // pause if playing

// Joystick buttons as the handheld's SDL driver numbers them.
constexpr int BUTTON_A = 12;
constexpr int BUTTON_B = 13;
constexpr int BUTTON_Y = 15;
constexpr int BUTTON_VOL_UP = 16;
constexpr int BUTTON_VOL_DOWN = 17;

// Key symbols the show reacts to, numbered as SDL 1.2 numbers them.
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_TAB = 9;
constexpr int KEY_COMMA = 44;
constexpr int KEY_PERIOD = 46;
constexpr int KEY_I = 105;
constexpr int KEY_J = 106;
constexpr int KEY_K = 107;
constexpr int KEY_L = 108;
constexpr int KEY_M = 109;
constexpr int KEY_N = 110;
constexpr int KEY_P = 112;
// N with Shift. SDL 1.2 names no upper-case letters, so the platforms pass
// Shift+N on as the upper-case letter's code.
constexpr int KEY_SHIFT_N = 78;
constexpr int KEY_RIGHT = 275;
constexpr int KEY_LEFT = 276;
constexpr int KEY_HOME = 278;
constexpr int KEY_PAGE_UP = 280;
constexpr int KEY_PAGE_DOWN = 281;

extern std::int32_t volume_left;
extern std::int32_t volume_right;
// M: while muted the mixer is written with 0 and the levels are kept; a
// volume change unmutes.
extern bool muted;

// The current mixer levels (both stay 0 when the mixer cannot be read).
void init_controls();
// Takes at most one input event and returns its command.
int poll_command();
// Writes both levels to the mixer as one PCM word (0 while muted).
void write_volume();
// Sets both levels to `level` (clamped to the mixer's 0..100; the buttons
// stop at 99), unmutes and writes the mixer: a page's volume slider.
void set_volume_level(int level);

// The button rule of poll_command, apart from the event queue.
int button_command(int button);
// The key rule of poll_command: the command of a key symbol, CMD_NONE for
// keys the show does not know.
int key_command(int key);
// The symbol a platform passes on for a key held with Shift: N is
// KEY_SHIFT_N, every other key itself.
int shifted_key(int key);
