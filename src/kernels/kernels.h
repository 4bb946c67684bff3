// The row kernels: the few loops that every frame spends its time in, each
// with a plain C++ reference (name_c, in reference/) and the shape the target
// runs (name): the reference, or a faster shape where the target's folder
// overrides it (x86_64/ for SSE2, aarch64/ for 64-bit ARM with NEON, arm/
// for 32-bit ARM in ARM mode, plain/ for the rest, which overrides none; the
// build picks the folder).
// Every shape gives the reference's words for every input; the kernel
// checker (tests/kernels) holds them to it on random inputs, on the host and
// under qemu. The packed truecolor word is 0x00RRGGBB byte-swapped: the zero
// byte in bits 0-7, red, green and blue above it, components 0 to 63; "+|"
// below is pixel_add_clamped (kernels/pixel.h).
#pragma once

#include <cstdint>

// -- The present
// 160 picture pixels into 320 screen words, each pixel twice: 0x00RRGGBB
// with the components times 4.
using ScreenRow = void(std::uint32_t* screen_row, const std::uint32_t* picture_row);
// The same row for a 16-bit RGB565 framebuffer: word x holds screen pixels
// 2x and 2x + 1, both the 565 form of screen_row's word (the top five bits
// of red and blue, the top six of green, as SDL 1.2 converts a 32-bit
// surface). Rows start at a 4-byte boundary.
using ScreenRow565 = void(std::uint32_t* screen_row, const std::uint32_t* picture_row);
// -- Adding pixels, clamped per component
// d[i] = a[i] +| b[i] for count words; d may be a or b.
using AddClampedRow = void(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t count);
// d[x] = d[x] +| table[s[x]]: a row of palette colours added.
using AddColourRow = void(const std::uint8_t* s, std::uint32_t* d, std::int32_t width, const std::uint32_t* table);
// d[x] = d[x] +| (table1[s1[x]] + table2[s2[x]]): a row of two weighted
// palettes crossfaded and added (the two table words add up to at most 63
// per component).
using MixRow = void(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d, std::int32_t width,
                    const std::uint32_t* table1, const std::uint32_t* table2);
// The nine words of a 3x3 glow added onto the pixels from top_left, rows
// `stride` words apart, each +|.
using DrawGlow = void(std::uint32_t* top_left, std::int32_t stride, const std::uint32_t* additions);
// -- Blurs
// d[x] = (a[x-1] + b[x-1] + a[x] + b[x]) / 4 per component, column -1
// black; d may be a.
using BlurRow = void(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t width);
// The rising 2x2 blur of a whole 8-bit picture; src may be dst. Rows 0 and
// height - 1 become 0; pixel j of row k is (row[j-1] + row[j] + next[j] +
// next[j+1]) / 4, next being row k + 1, the first pixel leaving out row[j-1]
// and next[j], the pixel after the end of the row below being the first of
// the row after it (0 past the picture).
using RiseBlur = void(const std::uint8_t* src, std::uint8_t* dst, std::int32_t width, std::int32_t height);
// -- Maps and zooms
// out[x] = fade_out[row1[columns[2x]]] + fade_in[row2[columns[2x+1]]]: a row
// of the background, two zoomed sources through their fade tables, the two
// column tables interleaved.
using BackgroundRow = void(std::uint32_t* out, std::int32_t width, const std::uint8_t* row1, const std::uint8_t* row2,
                           const std::int32_t* columns, const std::uint32_t* fade_out, const std::uint32_t* fade_in);
// A corner of the tile mapper's grid: a point of a 256x256 map, 8 fraction
// bits (256 units per map pixel); only bits 8 to 15 address the map.
struct GridPoint {
    std::int32_t u;  // map column
    std::int32_t v;  // map row
};
// A band of `blocks` 8x8 blocks side by side from a 256x256 CLUT map into
// truecolor, rows `width` words apart. Block i lies between the corners
// top[i], top[i + 1], bottom[i] and bottom[i + 1]: pixel k of its row r is
// palette[map[(V & 0xff00) + ((U >> 8) & 0xff)]] with U = u + r lu +
// k (du + r ddu), V likewise, where (u, v) is top[i], du the top edge's
// difference / 8, lu the left edge's / 8 and ddu (the bottom edge's / 8 -
// du) / 8; differences mod 2^32, each division an arithmetic shift by 3.
using TileBand = void(std::uint32_t* out, std::int32_t width, std::int32_t blocks, const std::uint8_t* map,
                      const std::uint32_t* palette, const GridPoint* top, const GridPoint* bottom);
// The tile band with each pixel also added into sum: sum[p] = sum[p] +|
// out[p], sum's rows `width` words apart as out's. One pass where a warp is
// added onto the screen as it is drawn, so its picture is not read back.
using TileBandAdd = void(std::uint32_t* out, std::uint32_t* sum, std::int32_t width, std::int32_t blocks,
                         const std::uint8_t* map, const std::uint32_t* palette, const GridPoint* top,
                         const GridPoint* bottom);
// A width x height picture from a 128x128 CLUT source: out[y][x] =
// palette[source[(columns[x] + rows[y]) & 16383]], offsets 0 to 16383.
using RotozoomClut = void(std::uint32_t* out, std::int32_t width, std::int32_t height, const std::uint8_t* source,
                          const std::uint32_t* palette, const std::int32_t* columns, const std::int32_t* rows);
// len texels of a 256x256 texture into out: texel j at (v & 0xff00) +
// ((u >> 8) & 0xff), u and v growing by du and dv (mod 2^32).
using TextureSpan = void(std::uint8_t* out, const std::uint8_t* texture, std::int32_t len, std::uint32_t u,
                         std::uint32_t v, std::uint32_t du, std::uint32_t dv);
// -- Clearing
// count bytes of zero from out: a picture cleared before it is drawn.
using ZeroBytes = void(std::uint8_t* out, std::int32_t count);
// -- The mask fade
// One row of over (truecolor) blended onto under into out (which may be
// under): per R, G and B byte a + table[w][128 + b - a] mod 256, a from over
// and b from under, w being bits 8-15 of weight, which grows by step per
// pixel; out keeps its own zero byte. table is the 256x256 fade table.
using FadeRow = void(std::uint32_t* out, const std::uint32_t* under, const std::uint32_t* over, std::uint32_t weight,
                     std::uint32_t step, std::int32_t width, const std::int8_t* table);
// The same with over a CLUT row through its palette.
using FadeRowClut = void(std::uint32_t* out, const std::uint32_t* under, const std::uint8_t* over,
                         const std::uint32_t* palette, std::uint32_t weight, std::uint32_t step, std::int32_t width,
                         const std::int8_t* table);
// The fade table: 256 rows by weight w, 256 columns by j, trunc(w (j - 128)
// / 256) as a signed byte; column 128 is the zero difference.
constexpr std::int32_t FADE_TABLE_SIZE = 256 * 256;
void fill_fade_table(std::int8_t* table);

// The references.
ScreenRow screen_row_c;
ScreenRow565 screen_row_565_c;
AddClampedRow add_clamped_row_c;
AddColourRow add_colour_row_c;
MixRow mix_row_c;
DrawGlow draw_glow_c;
BlurRow blur_row_c;
RiseBlur rise_blur_c;
BackgroundRow background_row_c;
TileBand tile_band_c;
TileBandAdd tile_band_add_c;
RotozoomClut rotozoom_clut_c;
TextureSpan texture_span_c;
ZeroBytes zero_bytes_c;
FadeRow fade_row_c;
FadeRowClut fade_row_clut_c;

// The band with its sum from the target's band and clamped add: the band's
// eight rows are drawn, then added while they are still in the cache (for a
// cache that allocates on writes; one that does not wants a RowAdd).
template <auto Band, auto Add>
inline void tile_band_add_by_parts(std::uint32_t* out, std::uint32_t* sum, std::int32_t width, std::int32_t blocks,
                                   const std::uint8_t* map, const std::uint32_t* palette, const GridPoint* top,
                                   const GridPoint* bottom) {
    Band(out, width, blocks, map, palette, top, bottom);
    for (std::int32_t r = 0; r < 8; ++r) Add(sum + r * width, out + r * width, sum + r * width, blocks * 8);
}

// -- The kernels by name
// Each name is bound to the target's shape where the target's
// kernel_shapes.h overrides its reference, one line for each kernel it makes
// faster, as
//     template <> inline constexpr MixRow* target_shape<mix_row_c> = mix_row_neon;
// and to the reference everywhere else, without a line. The binding is
// made while compiling, so an effect calls the shape directly.
template <auto Reference>
inline constexpr decltype(Reference) target_shape = Reference;

#include "kernel_shapes.h"

inline constexpr ScreenRow* screen_row = target_shape<screen_row_c>;
inline constexpr ScreenRow565* screen_row_565 = target_shape<screen_row_565_c>;
inline constexpr AddClampedRow* add_clamped_row = target_shape<add_clamped_row_c>;
inline constexpr AddColourRow* add_colour_row = target_shape<add_colour_row_c>;
inline constexpr MixRow* mix_row = target_shape<mix_row_c>;
inline constexpr DrawGlow* draw_glow = target_shape<draw_glow_c>;
inline constexpr BlurRow* blur_row = target_shape<blur_row_c>;
inline constexpr RiseBlur* rise_blur = target_shape<rise_blur_c>;
inline constexpr BackgroundRow* background_row = target_shape<background_row_c>;
inline constexpr TileBand* tile_band = target_shape<tile_band_c>;
inline constexpr TileBandAdd* tile_band_add = target_shape<tile_band_add_c>;
inline constexpr RotozoomClut* rotozoom_clut = target_shape<rotozoom_clut_c>;
inline constexpr TextureSpan* texture_span = target_shape<texture_span_c>;
inline constexpr ZeroBytes* zero_bytes = target_shape<zero_bytes_c>;
inline constexpr FadeRow* fade_row = target_shape<fade_row_c>;
inline constexpr FadeRowClut* fade_row_clut = target_shape<fade_row_clut_c>;
