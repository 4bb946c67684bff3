// The kernels on 64-bit ARM: NEON (every arm64 CPU has it) where a vector
// shape runs fewer instructions than the compiler makes of the plain rows,
// measured on the whole show; the other kernels are their references.
#pragma once

constexpr const char* KERNEL_TARGET = "64-bit ARM NEON";
// Band runs (core/effect.h) do not pay here: the caches take in what is
// stored and hold a whole picture, and the runs' bookkeeping costs more than
// the memory they save.
constexpr bool BAND_RUNS_PAY = false;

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

template <> inline constexpr ScreenRow* target_shape<screen_row_c> = screen_row_neon;
template <> inline constexpr AddClampedRow* target_shape<add_clamped_row_c> = add_clamped_row_neon;
template <> inline constexpr AddColourRow* target_shape<add_colour_row_c> = add_colour_row_neon;
template <> inline constexpr MixRow* target_shape<mix_row_c> = mix_row_neon;
template <> inline constexpr BlurRow* target_shape<blur_row_c> = blur_row_neon;
template <> inline constexpr RiseBlur* target_shape<rise_blur_c> = rise_blur_neon;
template <> inline constexpr TileBand* target_shape<tile_band_c> = tile_band_neon;
template <> inline constexpr TileBandAdd* target_shape<tile_band_add_c> =
    tile_band_add_by_parts<tile_band_neon, add_clamped_row_neon>;
template <> inline constexpr RotozoomClut* target_shape<rotozoom_clut_c> = rotozoom_clut_neon;
template <> inline constexpr TextureSpan* target_shape<texture_span_c> = texture_span_neon;
template <> inline constexpr FadeRowClut* target_shape<fade_row_clut_c> = fade_row_clut_neon;
