// The buttons: the GPIO word's new bits, or the input event devices' key
// presses, queued as button events.
#include "platform/handheld/buttons.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int BUTTON_COUNT = 19;
constexpr int EVENT_DEVICES = 32;
constexpr int EV_KEY = 1;
constexpr int KEY_PRESSED = 1;  // 0 released, 2 held (repeats are not presses)

// The kernel's input_event on 32-bit ARM, in both conventions.
struct LinuxInputEvent {
    std::int32_t seconds, microseconds;
    std::uint16_t type, code;
    std::int32_t value;
};
static_assert(sizeof(LinuxInputEvent) == 16, "struct input_event");

struct KeyButton {
    int code;
    int button;
};
// The codes as their names label them: BTN_A (BTN_SOUTH) is A, BTN_B
// (BTN_EAST) B, BTN_X (BTN_NORTH) X, BTN_Y (BTN_WEST) Y. The directions come
// as the pad's buttons or a keyboard's arrows.
const KeyButton KEY_BUTTONS[] = {
    {0x220, 0},   // BTN_DPAD_UP
    {103, 0},     // KEY_UP
    {0x222, 2},   // BTN_DPAD_LEFT
    {105, 2},     // KEY_LEFT
    {0x221, 4},   // BTN_DPAD_DOWN
    {108, 4},     // KEY_DOWN
    {0x223, 6},   // BTN_DPAD_RIGHT
    {106, 6},     // KEY_RIGHT
    {0x13b, 8},   // BTN_START
    {0x13a, 9},   // BTN_SELECT
    {0x136, 10},  // BTN_TL
    {0x137, 11},  // BTN_TR
    {0x130, 12},  // BTN_SOUTH, BTN_A
    {0x131, 13},  // BTN_EAST, BTN_B
    {0x133, 14},  // BTN_NORTH, BTN_X
    {0x134, 15},  // BTN_WEST, BTN_Y
    {115, 16},    // KEY_VOLUMEUP
    {114, 17},    // KEY_VOLUMEDOWN
    {0x13d, 18},  // BTN_THUMBL
};

int gpio_fd = -1;
std::uint32_t gpio_word = 0;
int event_fds[EVENT_DEVICES];
int event_count = 0;

// A ring of presses waiting for their frames.
constexpr int QUEUE = 64;
int queue[QUEUE];
int queue_head = 0, queue_length = 0;

void push(int button) {
    if (queue_length == QUEUE) return;  // a burst beyond 64 presses loses its last
    queue[(queue_head + queue_length) % QUEUE] = button;
    ++queue_length;
}

bool read_gpio(std::uint32_t* word) { return read(gpio_fd, word, sizeof *word) == static_cast<ssize_t>(sizeof *word); }

void read_devices() {
    if (gpio_fd >= 0) {
        std::uint32_t now = 0;
        if (!read_gpio(&now)) return;
        std::uint32_t presses = gpio_presses(gpio_word, now);
        gpio_word = now;
        for (int b = 0; b < BUTTON_COUNT; ++b) {
            if (presses & (1u << b)) push(b);
        }
        return;
    }
    for (int d = 0; d < event_count; ++d) {
        LinuxInputEvent events[16];
        ssize_t got;
        while ((got = read(event_fds[d], events, sizeof events)) > 0) {
            for (ssize_t i = 0; i < got / static_cast<ssize_t>(sizeof events[0]); ++i) {
                const LinuxInputEvent& e = events[i];
                if (e.type != EV_KEY || e.value != KEY_PRESSED) continue;
                int button = button_of_key_code(e.code);
                if (button >= 0) push(button);
            }
        }
    }
}

}  // namespace

std::uint32_t gpio_presses(std::uint32_t before, std::uint32_t now) { return now & ~before; }

int button_of_key_code(int code) {
    for (const KeyButton& k : KEY_BUTTONS) {
        if (k.code == code) return k.button;
    }
    return -1;
}

bool buttons_open() {
    buttons_close();
    gpio_fd = open(GPIO_DEVICE, O_RDWR | O_NONBLOCK);
    if (gpio_fd >= 0) {
        // The buttons held as the show starts are where presses count from.
        if (!read_gpio(&gpio_word)) gpio_word = 0;
        return true;
    }
    for (int n = 0; n < EVENT_DEVICES; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "/dev/input/event%d", n);
        int fd = open(path, O_RDONLY | O_NONBLOCK);
        if (fd >= 0) event_fds[event_count++] = fd;
    }
    return event_count > 0;
}

bool buttons_poll(InputEvent* event) {
    if (queue_length == 0) read_devices();
    if (queue_length == 0) return false;
    *event = {INPUT_BUTTON_DOWN, queue[queue_head]};
    queue_head = (queue_head + 1) % QUEUE;
    --queue_length;
    return true;
}

void buttons_close() {
    if (gpio_fd >= 0) close(gpio_fd);
    gpio_fd = -1;
    gpio_word = 0;
    for (int d = 0; d < event_count; ++d) close(event_fds[d]);
    event_count = 0;
    queue_head = queue_length = 0;
}
