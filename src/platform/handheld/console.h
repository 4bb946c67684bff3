// The text console under the framebuffer: put into graphics mode while the
// show plays (KDSETMODE), so the kernel draws neither text nor a cursor over
// it, and given back on every way out: the end, a quit, a fatal error (the
// platform closes), a second quit signal and a crash (a handler of their own
// gives it back before the signal ends the process). Module-wide: the
// console's descriptor, its mode as found and the step that gives it back.
#pragma once

// Opens the console (/dev/tty0, or /dev/vc/0 where devices are named so)
// and puts it in graphics mode; nothing where there is none. `put_back` is
// what a dying process must still do (the console's mode is given back
// first, then `put_back` runs; system calls only).
void console_take(void (*put_back)());
// Gives the console back its mode; system calls only.
void console_give_back();
// That, the device closed and the crash handlers removed.
void console_close();
