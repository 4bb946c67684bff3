// The kernel checker's calls of the target's shapes, checked as checkasm
// checks its calls: on 32-bit ARM and on AArch64 a wrapper in assembly fills
// every register that the calling convention says a function must keep with
// a known value, calls the shape and compares them afterwards (r4 to r11, sp
// and, with VFP, d8 to d15; x19 to x29, sp and d8 to d15), so that a kernel
// which uses a register without saving it fails by name rather than by a
// crash somewhere later. On AArch64 the upper halves of 32-bit arguments
// hold garbage, which the convention leaves them; a kernel that reads them
// fails. Elsewhere the call is a plain one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#if defined(__aarch64__) || defined(__arm__)
#define SIXBIT_CHECKED_CALLS 1
#else
#define SIXBIT_CHECKED_CALLS 0
#endif

// The registers a call changed that it should have kept: bit n for rn (ARM)
// or xn (AArch64), bit 31 for sp, bit 32 + n for dn. The words are the
// arguments in order, eight of them (the unused ones are not read).
extern "C" std::uint64_t sixbit_checked_call(void (*function)(), const std::uintptr_t* words);

// The registers of such a mask by name: "r11", "x19 and d8".
std::string kept_register_names(std::uint64_t changed);

template <class T>
std::uintptr_t argument_word(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<std::uintptr_t>(value);
    } else {
        static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "kernel arguments are pointers and 32-bit words");
        std::uintptr_t word = static_cast<std::make_unsigned_t<T>>(value);
        if constexpr (sizeof(std::uintptr_t) == 8) word |= std::uint64_t{0xdeadbeef} << 32;
        return word;
    }
}

// Calls `shape` (a kernel named `kernel`) with the arguments, checked where
// the target allows; a register it did not keep fails the test.
template <class... Params, class... Args>
void call_shape(const char* kernel, void (*shape)(Params...), Args... args) {
    static_assert(sizeof...(Params) == sizeof...(Args) && sizeof...(Params) <= 8);
#if SIXBIT_CHECKED_CALLS
    const std::uintptr_t words[8] = {argument_word<Params>(static_cast<Params>(args))...};
    const std::uint64_t changed = sixbit_checked_call(reinterpret_cast<void (*)()>(shape), words);
    if (changed != 0) GTEST_FAIL() << kernel << " did not keep " << kept_register_names(changed);
#else
    (void)kernel;
    shape(static_cast<Params>(args)...);
#endif
}
// call_shape with the kernel's own name: CALL_SHAPE(mix_row, s1, s2, d, width, t1, t2).
#define CALL_SHAPE(kernel, ...) call_shape(#kernel, kernel, __VA_ARGS__)
