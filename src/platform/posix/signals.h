// Ctrl+C, kill and a closing terminal: the first SIGINT, SIGTERM or SIGHUP
// asks the show to end (the input devices report it as a quit request, so the
// report is printed and a recording is finished); a second one ends the
// process at once.
#pragma once

// Installs the handlers; safe to call more than once.
void catch_quit_signals();
// True once a quit signal has come (and from then on).
bool quit_signal_pending();
// A step the second quit signal runs before it ends the process (null: none):
// a device put back as it was found. It runs in the signal handler, so it
// may only make system calls.
void at_second_quit_signal(void (*step)());
