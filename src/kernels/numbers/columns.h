// The zooms' column and row tables: where each destination column (or row)
// reads its source, accumulated in single precision.
#pragma once

#include <cstdint>

// Source column of each destination column (or source row of each row),
// accumulated by float addition from the start coordinate sx in steps of
// dsx; truncation toward zero before the wrap to 128, so -0.5 gives 0 and
// -1.5 gives 127. Returns the coordinate after the last, sx plus width
// steps, for the table that goes on from there. Two shapes give the same
// columns for every sx and dsx whose sums stay within the int range: the
// float loop (two float steps a column with a floating-point unit), and one
// that works on sx's bits while it stays in a binade (a CPU without one,
// where the float steps are two library calls a column); build_columns
// takes the target's.
float build_columns(std::int32_t* column, std::int32_t width, float sx, float dsx);
float build_columns_float(std::int32_t* column, std::int32_t width, float sx, float dsx);
float build_columns_bits(std::int32_t* column, std::int32_t width, float sx, float dsx);
