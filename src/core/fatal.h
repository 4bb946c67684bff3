// The single way the program ends on an error, and the allocation routine
// that uses it.
#pragma once

#include <cstddef>

// Pauses the music, closes SDL, prints "Fatal Error: <message> at :<seconds>"
// with the current demo time and ends the process with status 0.
[[noreturn]] void fatal_error(const char* message);

// Allocates a block or ends through fatal_error("Memory allocation error").
// Blocks are released with std::free.
void* alloc_or_die(std::size_t size);

// Typed form for plain records and arrays.
template <class T>
T* alloc_records(std::size_t count = 1) {
    return static_cast<T*>(alloc_or_die(sizeof(T) * count));
}
