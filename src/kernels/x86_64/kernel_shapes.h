// The kernels on x86-64: SSE2 where a vector shape needs fewer steps than
// the compiler makes of the plain rows, the references elsewhere.
#pragma once

ScreenRow screen_row_sse2;
AddClampedRow add_clamped_row_sse2;
AddColourRow add_colour_row_sse2;
MixRow mix_row_sse2;
BlurRow blur_row_sse2;
RiseBlur rise_blur_sse2;
TileBand tile_band_sse2;
RotozoomClut rotozoom_clut_sse2;
FadeRow fade_row_sse2;
FadeRowClut fade_row_clut_sse2;

constexpr const char* KERNEL_TARGET = "x86-64 SSE2";
// Band runs (core/effect.h) do not pay here: the caches take in what is
// stored and hold a whole picture, and the runs' bookkeeping costs more than
// the memory they save.
constexpr bool BAND_RUNS_PAY = false;

inline constexpr ScreenRow* screen_row = screen_row_sse2;
inline constexpr ScreenRow565* screen_row_565 = screen_row_565_c;
inline constexpr AddClampedRow* add_clamped_row = add_clamped_row_sse2;
inline constexpr AddColourRow* add_colour_row = add_colour_row_sse2;
inline constexpr MixRow* mix_row = mix_row_sse2;
inline constexpr DrawGlow* draw_glow = draw_glow_c;
inline constexpr BlurRow* blur_row = blur_row_sse2;
inline constexpr RiseBlur* rise_blur = rise_blur_sse2;
inline constexpr BackgroundRow* background_row = background_row_c;
inline constexpr TileBand* tile_band = tile_band_sse2;
inline constexpr TileBandAdd* tile_band_add = tile_band_add_by_parts<tile_band_sse2, add_clamped_row_sse2>;
inline constexpr RotozoomClut* rotozoom_clut = rotozoom_clut_sse2;
inline constexpr TextureSpan* texture_span = texture_span_c;
inline constexpr ZeroBytes* zero_bytes = zero_bytes_c;
inline constexpr FadeRow* fade_row = fade_row_sse2;
inline constexpr FadeRowClut* fade_row_clut = fade_row_clut_sse2;
