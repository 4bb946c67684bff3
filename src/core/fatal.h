// The single way the program ends on an error, and the allocation routine
// that uses it. Layers above register the steps that must run before the
// message (pausing the music, closing the platform), so this file knows none
// of them.
#pragma once

#include <cstddef>

// The exit status of a fatal error: apart from a normal end (0, or 1 when the
// menu program cannot start) and a bad command line (2).
constexpr int FATAL_EXIT_STATUS = 3;

// A step that runs at a fatal error before the message is printed.
using ShutdownStep = void (*)();
// Registers a step; steps run most recent first. At most 16; registering one
// that is already there does nothing.
void at_fatal_error(ShutdownStep step);
// Removes a step registered before (its device has closed normally).
void forget_fatal_step(ShutdownStep step);

// Runs the registered steps, prints "Fatal Error: <message> at :<seconds>"
// with the player's demo time and ends the process with FATAL_EXIT_STATUS.
[[noreturn]] void fatal_error(const char* message);

// Allocates a block or ends through fatal_error("Memory allocation error").
// Blocks are released with std::free.
void* alloc_or_die(std::size_t size);

// Typed form for plain records and arrays.
template <class T>
T* alloc_records(std::size_t count = 1) {
    return static_cast<T*>(alloc_or_die(sizeof(T) * count));
}
