// The quit signals: a flag for the first, the default action for the second.
#include "platform/posix/signals.h"

#include <signal.h>

namespace {

volatile sig_atomic_t signals_seen = 0;
void (*volatile last_step)() = nullptr;

void on_quit_signal(int sig) {
    if (signals_seen > 0) {
        // The second one: end now, as the signal itself would.
        if (last_step != nullptr) last_step();
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    signals_seen = 1;
}

}  // namespace

void catch_quit_signals() {
    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal closing: the show ends as with kill, so a recording still
    // gets a finished file.
    sigaction(SIGHUP, &action, nullptr);
}

bool quit_signal_pending() { return signals_seen != 0; }

void at_second_quit_signal(void (*step)()) { last_step = step; }
