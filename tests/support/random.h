// The random numbers of the checkers that run code against its plain twin
// on random inputs: xorshift32, the same sequence on every target.
#pragma once

#include <cstdint>

struct Random {
    std::uint32_t state;
    explicit Random(std::uint32_t seed) : state(seed * 0x9e3779b9u + 0x6d2b79f5u) { next(); }
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // 0 .. n - 1
    std::int32_t below(std::int32_t n) { return static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(n)); }
    bool one_in(std::int32_t n) { return below(n) == 0; }
};
