// The kernels on targets without shapes of their own: the references.
#pragma once

constexpr const char* KERNEL_TARGET = "plain C++";
// Band runs (core/effect.h) do not pay here: the caches take in what is
// stored and hold a whole picture, and the runs' bookkeeping costs more than
// the memory they save.
constexpr bool BAND_RUNS_PAY = false;

inline constexpr ScreenRow* screen_row = screen_row_c;
inline constexpr ScreenRow565* screen_row_565 = screen_row_565_c;
inline constexpr AddClampedRow* add_clamped_row = add_clamped_row_c;
inline constexpr AddColourRow* add_colour_row = add_colour_row_c;
inline constexpr MixRow* mix_row = mix_row_c;
inline constexpr DrawGlow* draw_glow = draw_glow_c;
inline constexpr BlurRow* blur_row = blur_row_c;
inline constexpr RiseBlur* rise_blur = rise_blur_c;
inline constexpr BackgroundRow* background_row = background_row_c;
inline constexpr TileBand* tile_band = tile_band_c;
inline constexpr TileBandAdd* tile_band_add = tile_band_add_c;
inline constexpr RotozoomClut* rotozoom_clut = rotozoom_clut_c;
inline constexpr TextureSpan* texture_span = texture_span_c;
inline constexpr ZeroBytes* zero_bytes = zero_bytes_c;
inline constexpr FadeRow* fade_row = fade_row_c;
inline constexpr FadeRowClut* fade_row_clut = fade_row_clut_c;
