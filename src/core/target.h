// What the target CPU offers, for the few loops kept in two shapes: one for
// targets with SIMD (x86-64's SSE2 and the like), where the compiler
// vectorises plain loops, and one for CPUs without it (the handheld's ARM9),
// where fewer instructions per pixel come from packed words and unrolling;
// and for the few float steps that a CPU without floating point (every
// float operation a library call) does better on the float's bits.
// Both shapes give the same bits; the tests run both on the host.
#pragma once

#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__aarch64__)
constexpr bool TARGET_HAS_SIMD = true;
#else
constexpr bool TARGET_HAS_SIMD = false;
#endif

#if defined(__SOFTFP__)
constexpr bool TARGET_HAS_SOFT_FLOAT = true;
#else
constexpr bool TARGET_HAS_SOFT_FLOAT = false;
#endif

// ARM-mode assembly for a few pixel rows on 32-bit ARM: load and store
// multiple (LDM/STM) move several words in one instruction, which the
// compiler does not use for these loops. Each such row has a plain C++ twin
// that gives the same words; the ARM build's row test runs both.
#if defined(__arm__) && !defined(__thumb__)
#define TARGET_ARM_ROWS 1
#endif

// Keeps a function's arguments from being folded into it by the optimiser:
// GCC's noipa. Clang (the browser build) has no such attribute; noinline is
// the nearest, and should it still fold the arguments, only speed changes.
#if defined(__clang__)
#define TARGET_KEEP_ARGUMENTS __attribute__((noinline))
#else
#define TARGET_KEEP_ARGUMENTS __attribute__((noipa))
#endif
