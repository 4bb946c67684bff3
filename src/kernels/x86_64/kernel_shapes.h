// The kernels on x86-64: SSE2 where a vector shape needs fewer steps than
// the compiler makes of the plain rows; the other kernels are their
// references.
#pragma once

constexpr const char* KERNEL_TARGET = "x86-64 SSE2";
// Band runs (core/effect.h) do not pay here: the caches take in what is
// stored and hold a whole picture, and the runs' bookkeeping costs more than
// the memory they save.
constexpr bool BAND_RUNS_PAY = false;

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

template <> inline constexpr ScreenRow* target_shape<screen_row_c> = screen_row_sse2;
template <> inline constexpr AddClampedRow* target_shape<add_clamped_row_c> = add_clamped_row_sse2;
template <> inline constexpr AddColourRow* target_shape<add_colour_row_c> = add_colour_row_sse2;
template <> inline constexpr MixRow* target_shape<mix_row_c> = mix_row_sse2;
template <> inline constexpr BlurRow* target_shape<blur_row_c> = blur_row_sse2;
template <> inline constexpr RiseBlur* target_shape<rise_blur_c> = rise_blur_sse2;
template <> inline constexpr TileBand* target_shape<tile_band_c> = tile_band_sse2;
template <> inline constexpr TileBandAdd* target_shape<tile_band_add_c> =
    tile_band_add_by_parts<tile_band_sse2, add_clamped_row_sse2>;
template <> inline constexpr RotozoomClut* target_shape<rotozoom_clut_c> = rotozoom_clut_sse2;
template <> inline constexpr FadeRow* target_shape<fade_row_c> = fade_row_sse2;
template <> inline constexpr FadeRowClut* target_shape<fade_row_clut_c> = fade_row_clut_sse2;
