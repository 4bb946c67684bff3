// The ARMv4T build's process start: the C library (picolibc) knows no
// operating system, so this file gives it what a Linux process has: the
// arguments and environment from the kernel's stack, the thread pointer for
// thread-local variables, a heap grown with brk, standard input, output and
// error on descriptors 0, 1 and 2, and the constructors before main.
// Module-wide: the thread pointer, the heap's end and the three streams.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

// picolibc's buffered stream header declares C functions without saying so.
extern "C" {
#include <stdio-bufio.h>
}

#include <cstdint>

#include "platform/linux_runtime/linux_syscall.h"

extern "C" {

// Set once at start-up, read by __aeabi_read_tp (start.S).
void* linux_thread_pointer = nullptr;

// From the linker script: the thread-local image and its alignment.
extern char linux_tls_start[];
extern char linux_tls_align[];

// The C++ runtime hands this to __cxa_atexit for the program's own static
// objects (gcc's crtbegin.o holds it in other builds).
void* __dso_handle = &__dso_handle;

extern char** environ;
void __libc_init_array();
int main(int argc, char** argv, char** envp);

// The heap: picolibc's malloc asks sbrk for more; brk moves the program
// break (the kernel's own start of the heap comes from brk(0)).
void* sbrk(ptrdiff_t increment) {
    static std::uintptr_t heap_end = 0;
    if (heap_end == 0) heap_end = static_cast<std::uintptr_t>(linux_syscall(SYS_BRK, 0));
    std::uintptr_t old_end = heap_end;
    std::uintptr_t new_end = old_end + static_cast<std::uintptr_t>(increment);
    if (increment != 0) {
        std::uintptr_t got = static_cast<std::uintptr_t>(linux_syscall(SYS_BRK, static_cast<long>(new_end)));
        if (got != new_end) {
            errno = ENOMEM;
            return reinterpret_cast<void*>(-1);
        }
        heap_end = new_end;
    }
    return reinterpret_cast<void*>(old_end);
}

}  // extern "C"

namespace {

// Standard output is line-buffered on a terminal and fully buffered
// elsewhere, standard error always line-buffered, as glibc's are in effect;
// both are flushed at exit.
char input_buffer[4096];
char output_buffer[4096];
char error_buffer[256];

__file_bufio standard_input =
    FDEV_SETUP_BUFIO(0, input_buffer, sizeof input_buffer, read, write, lseek, close, __SRD, 0);
__file_bufio standard_output =
    FDEV_SETUP_BUFIO(1, output_buffer, sizeof output_buffer, read, write, lseek, close, __SWR, 0);
__file_bufio standard_error =
    FDEV_SETUP_BUFIO(2, error_buffer, sizeof error_buffer, read, write, lseek, close, __SWR, __BLBF);

void flush_standard_streams() {
    fflush(stdout);
    fflush(stderr);
}

}  // namespace

// picolibc declares the three outside extern "C"; a variable's name is the
// same either way.
FILE* const stdin = &standard_input.xfile.cfile.file;
FILE* const stdout = &standard_output.xfile.cfile.file;
FILE* const stderr = &standard_error.xfile.cfile.file;

extern "C" {

// The thread pointer points 8 bytes (the thread control block's size,
// rounded up to the block's alignment) before the thread-local image.
[[noreturn]] void linux_runtime_start(long* kernel_stack) {
    std::uintptr_t align = reinterpret_cast<std::uintptr_t>(linux_tls_align);
    std::uintptr_t control_block = align > 8 ? align : 8;
    linux_thread_pointer = linux_tls_start - control_block;

    int argc = static_cast<int>(kernel_stack[0]);
    char** argv = reinterpret_cast<char**>(kernel_stack + 1);
    environ = argv + argc + 1;

    if (isatty(1)) standard_output.bflags |= __BLBF;
    atexit(flush_standard_streams);
    __libc_init_array();
    exit(main(argc, argv, environ));
}

}  // extern "C"
