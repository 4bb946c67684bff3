// Packed truecolor arithmetic shared by the kernels and the effects: all
// three components of a pixel handled at once in one 32-bit word.
#pragma once

#include <cstdint>

constexpr std::uint32_t COMPONENT_MASK = 0x3f3f3f3fu;
constexpr std::uint32_t OVERFLOW_MASK = 0x40404040u;

// Per component min(a + b, 63). Components never carry into each other since
// each sum stays below 128; bit 6 of a byte marks the overflow.
inline std::uint32_t pixel_add_clamped(std::uint32_t a, std::uint32_t b) {
    std::uint32_t s = a + b;
    std::uint32_t o = s & OVERFLOW_MASK;
    return (s | (o - (o >> 6))) & COMPONENT_MASK;
}

// Whole-word subtraction: a negative component (bit 6 set) becomes 0, and its
// borrow lowers the next component by one, as the show has always done.
inline std::uint32_t pixel_sub_clamped(std::uint32_t a, std::uint32_t b) {
    std::uint32_t d = a - b;
    std::uint32_t o = d & OVERFLOW_MASK;
    std::uint32_t keep = ((o - (o >> 6)) & COMPONENT_MASK) ^ COMPONENT_MASK;
    return d & keep;
}
