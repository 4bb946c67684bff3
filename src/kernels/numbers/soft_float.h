// Whether the target does every float operation in a library call (no
// floating-point hardware, the handheld's ARM9). The build says so
// (SIXBIT_SOFT_FLOAT, from what the compiler targets); the number helpers
// then take the shapes that work on a float's bits, which give the float
// operations' results in a few integer instructions.
#pragma once

#if !defined(SIXBIT_SOFT_FLOAT)
#error "SIXBIT_SOFT_FLOAT is set by the build (src/kernels/CMakeLists.txt)"
#endif

inline constexpr bool SOFT_FLOAT = SIXBIT_SOFT_FLOAT != 0;
