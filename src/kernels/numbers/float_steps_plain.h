// The float steps as the plain float operations: what every target with
// floating-point hardware runs, and the twin every other shape must equal.
#pragma once

struct FloatFactor {
    float value;
};

inline FloatFactor float_factor(float c) { return {c}; }
inline float float_mul(const FloatFactor& f, float x) { return f.value * x; }
inline float float_square(float x) { return x * x; }
inline float float_add(float a, float b) { return a + b; }
inline float float_sub(float a, float b) { return a - b; }
