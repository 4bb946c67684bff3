// The console's mode, and the handlers that give it back when the process
// dies of a signal.
#include "platform/handheld/console.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/posix/signals.h"

namespace {

constexpr unsigned long KDSETMODE = 0x4b3a;
constexpr unsigned long KDGETMODE = 0x4b3b;
constexpr long KD_TEXT = 0;
constexpr long KD_GRAPHICS = 1;
const char* const CONSOLES[] = {"/dev/tty0", "/dev/vc/0"};
// The signals that end a process that has crashed (or is told it has).
const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

int console_fd = -1;
long mode_found = KD_TEXT;
volatile bool graphics = false;
void (*volatile also_put_back)() = nullptr;

// The whole of what a dying process gives back.
void put_everything_back() {
    console_give_back();
    if (also_put_back != nullptr) also_put_back();
}

// Gives the devices back, then lets the signal end the process as it would
// have (it comes again once the handler returns: where the fault was, or
// from raise, blocked until then).
void on_crash(int sig) {
    put_everything_back();
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void console_take(void (*put_back)()) {
    also_put_back = put_back;
    for (int sig : CRASH_SIGNALS) signal(sig, on_crash);
    at_second_quit_signal(put_everything_back);
    for (const char* name : CONSOLES) {
        console_fd = open(name, O_RDWR);
        if (console_fd >= 0) break;
    }
    if (console_fd < 0) return;
    int mode = KD_TEXT;
    if (ioctl(console_fd, KDGETMODE, &mode) == 0) mode_found = mode;
    graphics = ioctl(console_fd, KDSETMODE, reinterpret_cast<void*>(KD_GRAPHICS)) == 0;
}

void console_give_back() {
    if (!graphics) return;
    graphics = false;
    ioctl(console_fd, KDSETMODE, reinterpret_cast<void*>(mode_found));
}

void console_close() {
    console_give_back();
    for (int sig : CRASH_SIGNALS) signal(sig, SIG_DFL);
    at_second_quit_signal(nullptr);
    also_put_back = nullptr;
    if (console_fd >= 0) close(console_fd);
    console_fd = -1;
}
