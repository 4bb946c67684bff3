// The float steps of kernels/numbers/float_steps.h on 32-bit ARM without
// floating point: each float operation is a library call of 30 to 40
// instructions there; here the common case (normal operands, a normal
// result, little renormalisation) is inline ARM assembly of 15 to 31, and
// every other case (zeros, subnormals, infinities, NaN, overflow, underflow,
// long cancellation) branches to the plain float operation, so every result
// has the float operation's bits, rounded to nearest even.
#pragma once

#if !SIXBIT_SOFT_FLOAT
#include "kernels/numbers/float_steps_plain.h"
#else

#include <array>
#include <cstdint>

#include "kernels/numbers/float_bits.h"

// A factor of many products (the swarm's damping and inertia, one ball's
// pull, the plane's slopes), unpacked once for the assembly multiply.
struct FloatFactor {
    float value;
    // The significand in 1.30 fixed point.
    std::uint32_t significand;
    // Added to x's sign and exponent (x >> 23): the product's sign at bit 8
    // and its biased exponent less one, for a product of significands in [2, 4).
    std::uint32_t sign_exponent;
    // x's exponent must lie in [low, low + span) (both shifted to the top
    // byte) for x and the product to be normal.
    std::uint32_t low;
    std::uint32_t span;
};

// The cases the fast paths leave, out of line so that the fast paths stay
// short. First those that are still simple, a zero operand, which the 3D
// plane's texture coordinates meet in every texel: x + 0 and 0 + x are x for
// every x but a zero or NaN, and x times 0 is the zero of the product's sign
// for every finite x. (A float's bits shifted left by one, the sign dropped,
// are 0 for a zero, below 0xff000000 for a finite float and above it for
// NaN.) The rest take the float operation, with the operands in the order
// written: inline, a compiler may swap the operands of a + b or a x b, and
// with two NaNs that changes whose bits come back.
inline bool float_bits_zero(std::uint32_t bits) { return (bits << 1) == 0; }
inline bool float_bits_nonzero_not_nan(std::uint32_t bits) { return (bits << 1) - 1 < 0xff000000u; }
inline bool float_bits_finite(std::uint32_t bits) { return (bits << 1) < 0xff000000u; }

__attribute__((noipa)) inline float float_add_call(float a, float b) {
    const std::uint32_t ab = float_bits(a), bb = float_bits(b);
    if (float_bits_zero(bb) && float_bits_nonzero_not_nan(ab)) return a;
    if (float_bits_zero(ab) && float_bits_nonzero_not_nan(bb)) return b;
    return a + b;
}
__attribute__((noipa)) inline float float_sub_call(float a, float b) {
    const std::uint32_t ab = float_bits(a), bb = float_bits(b);
    if (float_bits_zero(bb) && float_bits_nonzero_not_nan(ab)) return a;
    if (float_bits_zero(ab) && float_bits_nonzero_not_nan(bb)) return float_from_bits(bb ^ 0x80000000u);
    return a - b;
}
__attribute__((noipa)) inline float float_mul_call(float a, float b) {
    const std::uint32_t ab = float_bits(a), bb = float_bits(b);
    if ((float_bits_zero(ab) && float_bits_finite(bb)) || (float_bits_zero(bb) && float_bits_finite(ab))) {
        return float_from_bits((ab ^ bb) & 0x80000000u);
    }
    return a * b;
}

// After an add, the significands' sum or difference r lies below 2^31; by
// r's top byte, the left shift that brings its leading one to bit 30. A top
// byte of 0 (a cancellation of 7 bits or more, or r = 0) gives 255, which
// sends the add to the float operation.
inline constexpr std::array<std::uint8_t, 256> ADD_NORMALISING_SHIFT = [] {
    std::array<std::uint8_t, 256> shifts{};
    for (int top = 0; top < 256; ++top) {
        int shift = 0;
        while (top != 0 && top < 64 >> shift) ++shift;
        shifts[top] = top == 0 || top >= 128 ? 255 : static_cast<std::uint8_t>(shift);
    }
    return shifts;
}();

// By a factor's biased exponent, the low and span of its FloatFactor: x's
// exponent e gives the product's less one e + exponent - 127, or one less
// for significands whose product is below 2; both must lie in [0, 253] (a
// product rounded up from 253 to 255 is the infinity, as it should be), and
// e in [1, 254]. A factor that is zero, subnormal, infinite or NaN has span
// 0: every x takes the float multiply. A table, as a ball's pull is a new
// factor for two products.
struct FactorRange {
    std::uint32_t low, span;
};
inline constexpr std::array<FactorRange, 256> FACTOR_RANGES = [] {
    std::array<FactorRange, 256> ranges{};
    for (int exponent = 1; exponent < 255; ++exponent) {
        const int low = 128 - exponent < 1 ? 1 : 128 - exponent;
        const int high = 380 - exponent > 254 ? 254 : 380 - exponent;
        ranges[exponent] = {static_cast<std::uint32_t>(low) << 24, static_cast<std::uint32_t>(high - low + 1) << 24};
    }
    return ranges;
}();

inline FloatFactor float_factor(float c) {
    const std::uint32_t bits = float_bits(c);
    const FactorRange& range = FACTOR_RANGES[(bits << 1) >> 24];
    return {c, ((bits << 7) | 0x40000000u) & 0x7fffffffu, (bits >> 23) - 127, range.low, range.span};
}

// f x. The 24 x 24 bit product of the significands (1.31 by 1.30) has its
// leading one at bit 62 or 61; the high word, shifted to bit 30, holds the
// 24 bits from bit 30 down and the rounding bits below; the low word only
// adds to the sticky bit. Round to nearest even is hi + 0x3f + (lsb or
// sticky), whose carry into bit 7 is the rounding up.
inline float float_mul(const FloatFactor& f, float x) {
    const std::uint32_t xb = float_bits(x);
    std::uint32_t result, m, lo, hi;
    asm goto(
        "rsb %[m], %[low], %[x], lsl #1\n\t"
        "cmp %[m], %[span]\n\t"
        "bcs %l[slow]\n\t"
        "orr %[m], %[x], #0x00800000\n\t"
        "mov %[m], %[m], lsl #8\n\t"
        "umull %[lo], %[hi], %[m], %[significand]\n\t"
        "add %[result], %[sign_exponent], %[x], lsr #23\n\t"
        "cmp %[hi], #0x40000000\n\t"
        "subcc %[result], %[result], #1\n\t"
        "movcc %[hi], %[hi], lsl #1\n\t"
        "movs %[m], %[hi], lsl #25\n\t"
        "cmpcc %[lo], #1\n\t"
        "adc %[hi], %[hi], #0x3f\n\t"
        "mov %[result], %[result], lsl #23\n\t"
        "add %[result], %[result], %[hi], lsr #7\n\t"
        : [result] "=&r"(result), [m] "=&r"(m), [lo] "=&r"(lo), [hi] "=&r"(hi)
        : [x] "r"(xb), [significand] "r"(f.significand), [sign_exponent] "r"(f.sign_exponent), [low] "r"(f.low),
          [span] "r"(f.span)
        : "cc"
        : slow);
    return float_from_bits(result);
slow:
    return float_mul_call(f.value, x);
}

// x x. Its exponent must lie in [64, 190] for a normal square; the product's
// exponent less one is twice (exponent - 64), plus one for significands whose
// square is 2 or more.
inline float float_square(float x) {
    const std::uint32_t xb = float_bits(x);
    std::uint32_t result, m, half, lo, hi;
    asm goto(
        "mov %[result], %[x], lsl #1\n\t"
        "mov %[result], %[result], lsr #24\n\t"
        "sub %[result], %[result], #64\n\t"
        "cmp %[result], #127\n\t"
        "bcs %l[slow]\n\t"
        "orr %[m], %[x], #0x00800000\n\t"
        "mov %[m], %[m], lsl #8\n\t"
        "mov %[half], %[m], lsr #1\n\t"
        "umull %[lo], %[hi], %[m], %[half]\n\t"
        "cmp %[hi], #0x40000000\n\t"
        "adc %[result], %[result], %[result]\n\t"
        "movcc %[hi], %[hi], lsl #1\n\t"
        "movs %[m], %[hi], lsl #25\n\t"
        "cmpcc %[lo], #1\n\t"
        "adc %[hi], %[hi], #0x3f\n\t"
        "mov %[result], %[result], lsl #23\n\t"
        "add %[result], %[result], %[hi], lsr #7\n\t"
        : [result] "=&r"(result), [m] "=&r"(m), [half] "=&r"(half), [lo] "=&r"(lo), [hi] "=&r"(hi)
        : [x] "r"(xb)
        : "cc"
        : slow);
    return float_from_bits(result);
slow:
    return float_mul_call(x, x);
}

// The add of A and B, |A| >= |B|, with e holding A's biased exponent; the
// sum's sign is SIGN (A's, or for a subtraction's mirrored half, B's
// flipped). The significands go to 1.31 (m); A's is added at bit 29 and B's
// at bit 29 - (ea - eb), the bits it loses gathered into bit 0 (enough for
// rounding: the one or two bits of renormalisation a difference can need
// after such a shift leave that bit below the rounding bit). Shifts of 32 or
// more lose the whole of B, which leaves A. The sum or difference r is
// brought to bit 30 by the table. B's exponent less two is the top byte of
// (B << 1) - 2^25, which is 254 or 255 for the exponents 0 and 1 and sends
// them to the float operation; an A of exponent 255 fails the final check.
#define SIXBIT_ADD_ORDERED(A, B, SAME, DIFFERENT, SIGN)      \
    "mov %[d], " B ", lsl #1\n\t"                            \
    "sub %[d], %[d], #0x02000000\n\t"                        \
    "subs %[d], %[e], %[d], lsr #24\n\t"                     \
    "ble %l[slow]\n\t"                                       \
    "orr %[m], " B ", #0x00800000\n\t"                       \
    "mov %[m], %[m], lsl #8\n\t"                             \
    "mov %[t], %[m], lsr %[d]\n\t"                           \
    "cmp %[m], %[t], lsl %[d]\n\t"                           \
    "orrne %[t], %[t], #1\n\t"                               \
    "orr %[m], " A ", #0x00800000\n\t"                       \
    "mov %[m], %[m], lsl #8\n\t"                             \
    "teq " A ", " B "\n\t"                                   \
    "add" SAME " %[t], %[t], %[m], lsr #2\n\t"               \
    "rsb" DIFFERENT " %[t], %[t], %[m], lsr #2\n\t"          \
    "ldrb %[d], [%[shifts], %[t], lsr #24]\n\t"              \
    "mov %[t], %[t], lsl %[d]\n\t"                           \
    "sub %[d], %[e], %[d]\n\t"                               \
    "cmp %[d], #254\n\t"                                     \
    "cmpcc %[e], #255\n\t"                                   \
    "bcs %l[slow]\n\t"                                       \
    "movs %[m], %[t], lsl #25\n\t"                           \
    "adc %[t], %[t], #0x3f\n\t" SIGN                         \
    "add %[e], %[e], %[d], lsl #23\n\t"                      \
    "add %[e], %[e], %[t], lsr #7\n\t"

// The whole add: the operands ordered by magnitude (the mirrored half, for
// |b| > |a|, first; |a| >= |b| falls through to the end, so a call site
// passes the operand that is mostly the larger first), then the ordered add.
// SAME and DIFFERENT are the conditions, after A ^ B, under which the
// magnitudes add or subtract; B_SIGN gives the sign of the mirrored half's
// sum.
#define SIXBIT_ADD(A_BITS, B_BITS, SAME, DIFFERENT, B_SIGN)                                            \
    asm goto("mov %[e], %[a], lsl #1\n\t"                                                              \
             "cmp %[e], %[b], lsl #1\n\t"                                                              \
             "bcs 1f\n\t"                                                                              \
             "mov %[e], %[b], lsl #1\n\t"                                                              \
             "mov %[e], %[e], lsr #24\n\t" SIXBIT_ADD_ORDERED("%[b]", "%[a]", SAME, DIFFERENT, B_SIGN) \
             "b 2f\n"                                                                                  \
             "1:\n\t"                                                                                  \
             "mov %[e], %[e], lsr #24\n\t" SIXBIT_ADD_ORDERED("%[a]", "%[b]", SAME, DIFFERENT,         \
                                                              "and %[e], %[a], #0x80000000\n\t")       \
             "2:"                                                                                      \
             : [e] "=&r"(e), [d] "=&r"(d), [t] "=&r"(t), [m] "=&r"(m)                                  \
             : [a] "r"(A_BITS), [b] "r"(B_BITS), [shifts] "r"(ADD_NORMALISING_SHIFT.data())            \
             : "cc"                                                                                    \
             : slow)

inline float float_add(float a, float b) {
    const std::uint32_t ab = float_bits(a), bb = float_bits(b);
    std::uint32_t e, d, t, m;
    SIXBIT_ADD(ab, bb, "pl", "mi", "and %[e], %[b], #0x80000000\n\t");
    return float_from_bits(e);
slow:
    return float_add_call(a, b);
}

// a - b: b's sign taken as flipped, so different signs add the magnitudes.
inline float float_sub(float a, float b) {
    const std::uint32_t ab = float_bits(a), bb = float_bits(b);
    std::uint32_t e, d, t, m;
    SIXBIT_ADD(ab, bb, "mi", "pl", "and %[e], %[b], #0x80000000\n\teor %[e], %[e], #0x80000000\n\t");
    return float_from_bits(e);
slow:
    return float_sub_call(a, b);
}

#undef SIXBIT_ADD
#undef SIXBIT_ADD_ORDERED

#endif
