// The handheld's buttons: its GPIO device, /dev/GPIO, whose 4-byte read is a
// word with bit n set while the button the show numbers n is held (0 to 7
// the stick's directions, 8 START, 9 SELECT, 10 L, 11 R, 12 A, 13 B, 14 X,
// 15 Y, 16 and 17 volume up and down, 18 the stick's click). A press is a
// bit set that was clear in the read before; a button held when the show
// starts is not one. Where there is no /dev/GPIO, the Linux input event
// devices (/dev/input/event0 to event31, EV_KEY) with the key codes today's
// handhelds send for the same buttons. Presses wait in a queue and are taken
// one a frame, as the player asks. Module-wide: the devices, the last word
// and the queue.
#pragma once

#include <cstdint>

#include "core/devices.h"

constexpr const char* GPIO_DEVICE = "/dev/GPIO";

// Opens the GPIO device, or else every input event device there is.
// False when neither is there: the show then hears no button.
bool buttons_open();
// Takes one press, reading the devices when none is waiting.
bool buttons_poll(InputEvent* event);
void buttons_close();

// The rules, apart from the devices:
// the presses of a GPIO word after `before`;
std::uint32_t gpio_presses(std::uint32_t before, std::uint32_t now);
// the button of an input event key code (linux/input-event-codes.h), or -1
// for a key that is none of the handheld's.
int button_of_key_code(int code);
