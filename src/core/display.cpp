// Display output: the border rows around the picture band are copied and
// the screen picture converted from 6-bit components and doubled, then the
// video device shows the result. Module-wide: the border, the composed screen
// and whether that screen already holds the border.
#include "core/display.h"

#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/devices.h"
#include "core/fatal.h"
#include "core/target.h"

std::uint32_t border_pixels[BORDER_WIDTH * BORDER_HEIGHT];
std::uint32_t screen_pixels[SCREEN_WIDTH * SCREEN_HEIGHT];

namespace {

// Whether screen_pixels holds the current border. The border does not change
// from frame to frame and the picture covers whole rows, so the present draws
// the border once and then only the picture.
bool border_on_screen = false;

// The border rows above and below the picture band; the rows in the band
// would be overwritten by the picture.
void draw_border(std::uint8_t* screen, int pitch) {
    for (int y = 0; y < BORDER_HEIGHT; ++y) {
        int row = BORDER_TOP_ROW + y;
        if (row >= PICTURE_TOP_ROW && row < PICTURE_TOP_ROW + PICTURE_HEIGHT) continue;
        std::memcpy(screen + row * pitch, border_pixels + y * BORDER_WIDTH, BORDER_WIDTH * 4);
    }
}

// Byte 0 carries no colour; 6-bit components become 8-bit ones with their
// low two bits clear.
inline std::uint32_t screen_word(std::uint32_t p) {
    return (((p >> 8) & 0xff) << 18) + (((p >> 16) & 0xff) << 10) + ((p >> 24) << 2);
}

void draw_picture(std::uint8_t* screen, int pitch, const std::uint32_t* picture) {
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(screen + (PICTURE_TOP_ROW + y) * pitch);
        const std::uint32_t* source = picture + y * PICTURE_WIDTH;
#if defined(TARGET_ARM_ROWS)
        screen_row_arm(row, source);
#elif defined(__SSE2__)
        screen_row_sse2(row, source);
#else
        if constexpr (TARGET_HAS_SIMD) {
            screen_row_by_pixels(row, source);
        } else {
            screen_row_by_fours(row, source);
        }
#endif
    }
}

}  // namespace

void screen_row_by_pixels(std::uint32_t* row, const std::uint32_t* source) {
    for (int x = 0; x < PICTURE_WIDTH; ++x) {
        std::uint32_t value = screen_word(source[x]);
        row[2 * x] = value;
        row[2 * x + 1] = value;
    }
}

namespace {

// Four pixels a step (the width is a multiple of four): on the ARM9 the loop
// overhead is a quarter. The three 8-bit fields land at bits 18, 10 and 2,
// where they do not overlap, so each is one AND of the shifted pixel with its
// mask and the word is their OR. ARM's AND takes a shifted operand only with
// the mask in a register, so the masks come in as arguments, which the
// compiler must not fold back into constants (noipa): five instructions a
// pixel instead of seven.
TARGET_KEEP_ARGUMENTS void screen_row_masked(std::uint32_t* row, const std::uint32_t* source, std::uint32_t red_mask,
                                              std::uint32_t green_mask, std::uint32_t blue_mask) {
    static_assert(PICTURE_WIDTH % 4 == 0);
    auto word = [=](std::uint32_t p) {
        return ((p << 10) & red_mask) | ((p >> 6) & green_mask) | ((p >> 22) & blue_mask);
    };
    const std::uint32_t* end = source + PICTURE_WIDTH;
    do {
        std::uint32_t a = word(source[0]), b = word(source[1]), c = word(source[2]), d = word(source[3]);
        row[0] = a;
        row[1] = a;
        row[2] = b;
        row[3] = b;
        row[4] = c;
        row[5] = c;
        row[6] = d;
        row[7] = d;
        row += 8;
        source += 4;
    } while (source != end);
}

}  // namespace

void screen_row_by_fours(std::uint32_t* row, const std::uint32_t* source) {
    screen_row_masked(row, source, 0xffu << 18, 0xffu << 10, 0xffu << 2);
}

#if defined(__SSE2__)
void screen_row_sse2(std::uint32_t* row, const std::uint32_t* source) {
    // With the two halves of a pixel swapped, blue sits in bits 8-15, pad
    // in 16-23 and red in 24-31 above green in 0-7: one shift right by 6
    // puts blue and red in place, one shift left by 10 puts green, and two
    // masks keep them. Each result is stored twice, side by side.
    static_assert(PICTURE_WIDTH % 4 == 0);
    const __m128i blue_red = _mm_set1_epi32(0x03fc03fc);
    const __m128i green = _mm_set1_epi32(0x0003fc00);
    auto words = [&](__m128i p) {
        const __m128i d = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xb1), 0xb1);
        return _mm_or_si128(_mm_and_si128(_mm_srli_epi32(d, 6), blue_red), _mm_and_si128(_mm_slli_epi32(d, 10), green));
    };
    auto* out = reinterpret_cast<__m128i*>(row);
    const auto* in = reinterpret_cast<const __m128i*>(source);
#pragma GCC unroll 4
    for (int i = 0; i < PICTURE_WIDTH / 4; ++i, out += 2) {
        const __m128i a = words(_mm_loadu_si128(in + i));
        _mm_storeu_si128(out, _mm_shuffle_epi32(a, 0x50));
        _mm_storeu_si128(out + 1, _mm_shuffle_epi32(a, 0xfa));
    }
}
#endif

#if defined(TARGET_ARM_ROWS)
void screen_row_arm(std::uint32_t* row, const std::uint32_t* source) {
    // Four pixels a loop: one LDM fetches them into the odd registers of
    // two pairs, each pixel's word is built in the even register of its pair
    // and copied into the odd one, and one STM stores a pair of pixels (four
    // words). Red and green are masked shifts with the masks in registers;
    // blue needs no mask, as the shift leaves only its byte.
    static_assert(PICTURE_WIDTH % 4 == 0);
    const std::uint32_t* const end = source + PICTURE_WIDTH;
    const std::uint32_t red_mask = 0xffu << 18;
    const std::uint32_t green_mask = 0xffu << 10;
    asm volatile(
        "1:\n\t"
        "ldmia %[source]!, {r5, r7, r9, r10}\n\t"
        "and r4, %[red], r5, lsl #10\n\t"
        "and r8, %[green], r5, lsr #6\n\t"
        "orr r4, r4, r8\n\t"
        "mov r5, r5, lsr #24\n\t"
        "orr r4, r4, r5, lsl #2\n\t"
        "mov r5, r4\n\t"
        "and r6, %[red], r7, lsl #10\n\t"
        "and r8, %[green], r7, lsr #6\n\t"
        "orr r6, r6, r8\n\t"
        "mov r7, r7, lsr #24\n\t"
        "orr r6, r6, r7, lsl #2\n\t"
        "mov r7, r6\n\t"
        "stmia %[row]!, {r4, r5, r6, r7}\n\t"
        "and r4, %[red], r9, lsl #10\n\t"
        "and r8, %[green], r9, lsr #6\n\t"
        "orr r4, r4, r8\n\t"
        "mov r9, r9, lsr #24\n\t"
        "orr r4, r4, r9, lsl #2\n\t"
        "mov r5, r4\n\t"
        "and r6, %[red], r10, lsl #10\n\t"
        "and r8, %[green], r10, lsr #6\n\t"
        "orr r6, r6, r8\n\t"
        "mov r10, r10, lsr #24\n\t"
        "orr r6, r6, r10, lsl #2\n\t"
        "mov r7, r6\n\t"
        "stmia %[row]!, {r4, r5, r6, r7}\n\t"
        "cmp %[source], %[end]\n\t"
        "bne 1b"
        : [row] "+r"(row), [source] "+r"(source)
        : [red] "r"(red_mask), [green] "r"(green_mask), [end] "r"(end)
        : "r4", "r5", "r6", "r7", "r8", "r9", "r10", "cc", "memory");
}
#endif

bool load_border(const char* file_name) {
    std::FILE* f = std::fopen(file_name, "rb");
    if (f == nullptr) return false;
    // A short file leaves the rest of the border zero: black.
    std::size_t got = std::fread(border_pixels, 1, sizeof border_pixels, f);
    std::fclose(f);
    std::memset(reinterpret_cast<std::uint8_t*>(border_pixels) + got, 0, sizeof border_pixels - got);
    // The file holds big-endian 0RGB words; turn each into a native word.
    for (std::uint32_t& p : border_pixels) p = __builtin_bswap32(p);
    border_on_screen = false;
    return true;
}

void init_display() {
    if (!load_border(BORDER_FILE)) fatal_error("File not found:gfx/border.chk");
}

void draw_screen(std::uint8_t* screen, int pitch, const std::uint32_t* picture) {
    draw_border(screen, pitch);
    draw_picture(screen, pitch, picture);
}

void present_frame(const std::uint32_t* picture) {
    auto* screen = reinterpret_cast<std::uint8_t*>(screen_pixels);
    if (!border_on_screen) {
        draw_border(screen, SCREEN_WIDTH * 4);
        border_on_screen = true;
    }
    draw_picture(screen, SCREEN_WIDTH * 4, picture);
    if (devices.video != nullptr) devices.video->show(screen_pixels);
}
