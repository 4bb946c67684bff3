// The kernels on 64-bit ARM: NEON (every arm64 CPU has it) where a vector
// shape runs fewer instructions than the compiler makes of the plain rows,
// measured on the whole show; the references elsewhere.
#pragma once

ScreenRow screen_row_neon;
AddClampedRow add_clamped_row_neon;
AddColourRow add_colour_row_neon;
MixRow mix_row_neon;
BlurRow blur_row_neon;
RiseBlur rise_blur_neon;
TileBand tile_band_neon;
RotozoomClut rotozoom_clut_neon;
TextureSpan texture_span_neon;
FadeRowClut fade_row_clut_neon;

constexpr const char* KERNEL_TARGET = "64-bit ARM NEON";
// Band runs (core/effect.h) do not pay here: the caches take in what is
// stored and hold a whole picture, and the runs' bookkeeping costs more than
// the memory they save.
constexpr bool BAND_RUNS_PAY = false;

inline constexpr ScreenRow* screen_row = screen_row_neon;
inline constexpr ScreenRow565* screen_row_565 = screen_row_565_c;
inline constexpr AddClampedRow* add_clamped_row = add_clamped_row_neon;
inline constexpr AddColourRow* add_colour_row = add_colour_row_neon;
inline constexpr MixRow* mix_row = mix_row_neon;
inline constexpr DrawGlow* draw_glow = draw_glow_c;
inline constexpr BlurRow* blur_row = blur_row_neon;
inline constexpr RiseBlur* rise_blur = rise_blur_neon;
inline constexpr BackgroundRow* background_row = background_row_c;
inline constexpr TileBand* tile_band = tile_band_neon;
inline constexpr TileBandAdd* tile_band_add = tile_band_add_by_parts<tile_band_neon, add_clamped_row_neon>;
inline constexpr RotozoomClut* rotozoom_clut = rotozoom_clut_neon;
inline constexpr TextureSpan* texture_span = texture_span_neon;
inline constexpr ZeroBytes* zero_bytes = zero_bytes_c;
inline constexpr FadeRow* fade_row = fade_row_c;
inline constexpr FadeRowClut* fade_row_clut = fade_row_clut_neon;
