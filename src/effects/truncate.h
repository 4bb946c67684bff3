// Float to int conversion with truncation toward zero, shared by the scene
// effects whose geometry or time can leave the int range.
#pragma once

// Values beyond the int range saturate and NaN gives 0, so a degenerate view
// or time never reaches an undefined conversion; inside the range this is a
// plain static_cast.
inline int trunc_to_int(float v) {
    if (v >= 2147483648.0f) return 2147483647;
    if (v > -2147483648.0f) return static_cast<int>(v);
    if (v == v) return -2147483647 - 1;
    return 0;
}
