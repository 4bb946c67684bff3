// Single-precision add, subtract, multiply and square for the swarm's ball
// update and the plane's texels, in the target's shape
// (kernels/<target>/float_step_shapes.h, chosen by the build): the float
// operations, or a faster path that gives their bits for every operand. A
// factor of many products is unpacked once:
//   FloatFactor float_factor(float c);
//   float float_mul(const FloatFactor& c, float x);   // c x
//   float float_square(float x);                       // x x
//   float float_add(float a, float b);                 // a + b
//   float float_sub(float a, float b);                 // a - b
#pragma once

#include "float_step_shapes.h"

// For a function built of many float steps: out of line where the steps are
// long integer code (soft float: many of them in one caller put the ARM's
// constants out of a load's reach, and the callers' registers spill), left to
// the compiler where each step is one instruction.
#if SIXBIT_SOFT_FLOAT
#define FLOAT_STEPS_FUNCTION __attribute__((noinline))
#else
#define FLOAT_STEPS_FUNCTION
#endif
