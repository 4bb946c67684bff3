// The kernels on 32-bit ARM in ARM mode: assembly where load and store
// multiple (LDM/STM, up to four words an instruction, which the compiler does
// not use for these loops) or a whole function's registers pay, the
// references elsewhere. ARMv4T instructions only: the handheld's ARM9. The
// kernels written wholly in assembly are declared by their assembly names,
// so the effects call them directly.
#pragma once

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

constexpr const char* KERNEL_TARGET = "32-bit ARM";
// Band runs (core/effect.h) pay here: the ARM9's 16 KB data cache does
// not take in the lines a store misses, so a picture drawn by one render and
// read by the next is read from memory again; band by band it is not.
constexpr bool BAND_RUNS_PAY = true;

inline constexpr ScreenRow* screen_row = screen_row_arm;
inline constexpr ScreenRow565* screen_row_565 = screen_row_565_arm;
inline constexpr AddClampedRow* add_clamped_row = add_clamped_row_arm;
inline constexpr AddColourRow* add_colour_row = add_colour_row_arm;
inline constexpr MixRow* mix_row = mix_row_arm;
inline constexpr DrawGlow* draw_glow = draw_glow_arm;
inline constexpr BlurRow* blur_row = blur_row_arm;
inline constexpr RiseBlur* rise_blur = rise_blur_arm;
inline constexpr BackgroundRow* background_row = background_row_arm;
inline constexpr TileBand* tile_band = tile_band_arm;
inline constexpr TileBandAdd* tile_band_add = tile_band_add_arm;
inline constexpr RotozoomClut* rotozoom_clut = rotozoom_clut_c;
inline constexpr TextureSpan* texture_span = texture_span_arm;
inline constexpr ZeroBytes* zero_bytes = zero_bytes_arm;
inline constexpr FadeRow* fade_row = fade_row_c;
inline constexpr FadeRowClut* fade_row_clut = fade_row_clut_arm;
