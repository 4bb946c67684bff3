// Single-precision add, subtract, multiply and square for the swarm's ball
// update, in the target's shape (kernels/<target>/float_step_shapes.h,
// chosen by the build): the float operations, or a faster path that gives
// their bits for every operand. A factor of many products is unpacked once:
//   FloatFactor float_factor(float c);
//   float float_mul(const FloatFactor& c, float x);   // c x
//   float float_square(float x);                       // x x
//   float float_add(float a, float b);                 // a + b
//   float float_sub(float a, float b);                 // a - b
#pragma once

#include "float_step_shapes.h"
