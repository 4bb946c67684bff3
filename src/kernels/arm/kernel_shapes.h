// The kernels on 32-bit ARM in ARM mode: assembly where load and store
// multiple (LDM/STM, up to four words an instruction, which the compiler does
// not use for these loops) or a whole function's registers pay; the other
// kernels are their references. ARMv4T instructions only: the handheld's
// ARM9. The kernels written wholly in assembly are declared by their
// assembly names, so the effects call them directly.
#pragma once

constexpr const char* KERNEL_TARGET = "32-bit ARM";
// Band runs (core/effect.h) pay here: the ARM9's 16 KB data cache does
// not take in the lines a store misses, so a picture drawn by one render and
// read by the next is read from memory again; band by band it is not.
constexpr bool BAND_RUNS_PAY = true;

ScreenRow screen_row_arm asm("sixbit_screen_row_arm");
ScreenRow565 screen_row_565_arm asm("sixbit_screen_row_565_arm");
AddClampedRow add_clamped_row_arm asm("sixbit_add_clamped_row_arm");
AddColourRow add_colour_row_arm asm("sixbit_add_colour_row_arm");
MixRow mix_row_arm asm("sixbit_mix_row_arm");
DrawGlow draw_glow_arm;
BlurRow blur_row_arm;
RiseBlur rise_blur_arm;
BackgroundRow background_row_arm;
TileBand tile_band_arm;
TileBandAdd tile_band_add_arm;
TextureSpan texture_span_arm asm("sixbit_texture_span_arm");
ZeroBytes zero_bytes_arm asm("sixbit_zero_bytes_arm");
FadeRowClut fade_row_clut_arm;

template <> inline constexpr ScreenRow* target_shape<screen_row_c> = screen_row_arm;
template <> inline constexpr ScreenRow565* target_shape<screen_row_565_c> = screen_row_565_arm;
template <> inline constexpr AddClampedRow* target_shape<add_clamped_row_c> = add_clamped_row_arm;
template <> inline constexpr AddColourRow* target_shape<add_colour_row_c> = add_colour_row_arm;
template <> inline constexpr MixRow* target_shape<mix_row_c> = mix_row_arm;
template <> inline constexpr DrawGlow* target_shape<draw_glow_c> = draw_glow_arm;
template <> inline constexpr BlurRow* target_shape<blur_row_c> = blur_row_arm;
template <> inline constexpr RiseBlur* target_shape<rise_blur_c> = rise_blur_arm;
template <> inline constexpr BackgroundRow* target_shape<background_row_c> = background_row_arm;
template <> inline constexpr TileBand* target_shape<tile_band_c> = tile_band_arm;
template <> inline constexpr TileBandAdd* target_shape<tile_band_add_c> = tile_band_add_arm;
template <> inline constexpr TextureSpan* target_shape<texture_span_c> = texture_span_arm;
template <> inline constexpr ZeroBytes* target_shape<zero_bytes_c> = zero_bytes_arm;
template <> inline constexpr FadeRowClut* target_shape<fade_row_clut_c> = fade_row_clut_arm;
