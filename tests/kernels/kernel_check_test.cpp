// The kernel checker: every row kernel in the target's shape against its
// plain reference, word for word, on random inputs from many seeds. The same
// source runs on the host and, built by the cross build, under qemu for the
// ARM shapes. Inputs reach what a shortcut could get wrong: widths from 1 up
// at every tail of a step, buffers off their alignment, blank (index 0) runs
// at every phase and length in one picture, the other or both, tables whose
// entry 0 is or is not zero and tables all zero, words of every bit (bytes
// beyond six bits included, where the formulas let bytes spill) and of
// saturating components, and rows worked in place. Every output buffer has
// guard words around it, so a write past the row fails too.
//
// SIXBIT_KERNEL_SEEDS sets the number of seeds (256 by default).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "kernels/checked_call.h"
#include "kernels/kernels.h"
#include "support/random.h"

namespace {

constexpr std::uint32_t GUARD = 0xdeadbeefu;
constexpr std::int32_t PICTURE_WIDTH = 160;

int seed_count() {
    const char* text = std::getenv("SIXBIT_KERNEL_SEEDS");
    const int seeds = text != nullptr ? std::atoi(text) : 0;
    return seeds > 0 ? seeds : 256;
}

// A word of one of the kinds a row meets: any bits, the show's 6-bit
// components, components at or near 63 (the clamp), or black.
enum class WordKind { ANY, SIX_BIT, SATURATING, BLACK, KINDS };

std::uint32_t word_of(Random& random, WordKind kind) {
    switch (kind) {
        case WordKind::ANY: return random.next();
        case WordKind::SIX_BIT: return random.next() & 0x3f3f3f3fu;
        case WordKind::SATURATING: return (random.next() & 0x03030303u) | 0x3c3c3c3cu;
        default: return 0;
    }
}

WordKind some_kind(Random& random) { return static_cast<WordKind>(random.below(static_cast<int>(WordKind::KINDS))); }

// `count` words, mostly of one kind with a few of the others.
std::vector<std::uint32_t> words(Random& random, std::int32_t count) {
    const WordKind kind = some_kind(random);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(count));
    for (auto& w : out) w = word_of(random, random.one_in(8) ? some_kind(random) : kind);
    return out;
}

// A width that is often small (every tail of a 4- or 16-step), sometimes up
// to `most`.
std::int32_t width_of(Random& random, std::int32_t most) {
    return random.one_in(2) ? 1 + random.below(most < 40 ? most : 40) : 1 + random.below(most);
}

// Index bytes with blank runs: runs of 0 of every length at every phase,
// between stretches of other indices (which may also hold a 0).
std::vector<std::uint8_t> indices(Random& random, std::int32_t count) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
    const bool mostly_blank = random.one_in(3);
    std::int32_t x = 0;
    while (x < count) {
        const bool blank = random.below(4) < (mostly_blank ? 3 : 2);
        const std::int32_t run = random.one_in(2) ? 1 + random.below(48) : 1 + random.below(6);
        for (std::int32_t k = 0; k < run && x < count; ++k, ++x) {
            out[static_cast<std::size_t>(x)] = blank ? 0 : static_cast<std::uint8_t>(random.next());
        }
    }
    return out;
}

// A 256-entry colour table: any words, scaled palette colours (components up
// to 31, so two add up to at most 63), with entry 0 zero or not, or all zero.
std::vector<std::uint32_t> table(Random& random) {
    std::vector<std::uint32_t> out(256);
    switch (random.below(5)) {
        case 0: for (auto& w : out) w = random.next(); break;
        case 1: out.assign(256, 0); break;
        default: for (auto& w : out) w = random.next() & 0x1f1f1f1fu; break;
    }
    if (random.one_in(2)) out[0] = 0;
    return out;
}

// A buffer with guard words before and after, its data `phase` elements off
// the allocation's alignment.
template <class T>
struct Guarded {
    std::vector<T> storage;
    std::int32_t start;
    std::int32_t count;
    Guarded(const std::vector<T>& data, std::int32_t phase)
        : storage(data.size() + static_cast<std::size_t>(phase) + 8, static_cast<T>(GUARD)),
          start(phase + 4),
          count(static_cast<std::int32_t>(data.size())) {
        std::copy(data.begin(), data.end(), storage.begin() + start);
    }
    T* data() { return storage.data() + start; }
};

template <class T>
std::string hex(T value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", static_cast<int>(2 * sizeof(T)),
                  static_cast<unsigned>(static_cast<std::make_unsigned_t<T>>(value)));
    return text;
}

// Runs `shape` and the reference on copies of the same buffers and compares
// the whole of each output buffer, guards included.
template <class T>
::testing::AssertionResult same_output(const Guarded<T>& shape_out, const Guarded<T>& reference_out) {
    if (shape_out.storage == reference_out.storage) return ::testing::AssertionSuccess();
    for (std::size_t i = 0; i < shape_out.storage.size(); ++i) {
        if (shape_out.storage[i] != reference_out.storage[i]) {
            const long at = static_cast<long>(i) - shape_out.start;
            return ::testing::AssertionFailure()
                   << "first difference at element " << at << " of " << shape_out.count << " ("
                   << hex(shape_out.storage[i]) << " against the reference's " << hex(reference_out.storage[i])
                   << ")";
        }
    }
    return ::testing::AssertionFailure() << "buffers of different sizes";
}

// The show's fade table.
const std::vector<std::int8_t>& fade_table() {
    static const std::vector<std::int8_t> built = [] {
        std::vector<std::int8_t> t(FADE_TABLE_SIZE);
        fill_fade_table(t.data());
        return t;
    }();
    return built;
}

// Each test runs its kernel over every seed; a failure names the seed, which
// repeats it.
template <class Check>
void for_each_seed(Check check) {
    const int seeds = seed_count();
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random random(static_cast<std::uint32_t>(seed));
        for (int round = 0; round < 16; ++round) {
            check(random);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(KernelCheck, NamesTheShapesItChecks) {
    std::printf("kernel shapes: %s\n", KERNEL_TARGET);
    SUCCEED();
}

// The checked call itself, on functions that each change one register the
// convention says a function must keep, and on two that keep them all (one
// of which changes every register it may).
#if defined(__arm__)
#if defined(__ARM_FP)
#define KEPT_REGISTERS(X) X(r4) X(r5) X(r6) X(r7) X(r8) X(r9) X(r10) X(r11) X(sp) \
    X(d8) X(d9) X(d10) X(d11) X(d12) X(d13) X(d14) X(d15)
#else
#define KEPT_REGISTERS(X) X(r4) X(r5) X(r6) X(r7) X(r8) X(r9) X(r10) X(r11) X(sp)
#endif
asm(R"(
    .text
    .align 2
    .arm
    .irp n, 4, 5, 6, 7, 8, 9, 10, 11
    .global sixbit_changes_r\n
sixbit_changes_r\n:
    mov r\n, #0
    bx lr
    .endr
    .global sixbit_changes_sp
sixbit_changes_sp:
    sub sp, sp, #8
    bx lr
    .global sixbit_keeps_all
sixbit_keeps_all:
    bx lr
    .global sixbit_changes_scratch
sixbit_changes_scratch:
    mov r0, #0
    mov r1, #0
    mov r2, #0
    mov r3, #0
    mov r12, #0
    bx lr
)"
#if defined(__ARM_FP)
    R"(
    .irp n, 8, 9, 10, 11, 12, 13, 14, 15
    .global sixbit_changes_d\n
sixbit_changes_d\n:
    vmov d\n, r0, r1
    bx lr
    .endr
)"
#endif
);
#elif defined(__aarch64__)
#define KEPT_REGISTERS(X) X(x19) X(x20) X(x21) X(x22) X(x23) X(x24) X(x25) X(x26) X(x27) X(x28) X(x29) X(sp) \
    X(d8) X(d9) X(d10) X(d11) X(d12) X(d13) X(d14) X(d15)
asm(R"(
    .text
    .align 2
    .irp n, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29
    .global sixbit_changes_x\n
sixbit_changes_x\n:
    mov x\n, #0
    ret
    .endr
    .irp n, 8, 9, 10, 11, 12, 13, 14, 15
    .global sixbit_changes_d\n
sixbit_changes_d\n:
    movi d\n, #0
    ret
    .endr
    .global sixbit_changes_sp
sixbit_changes_sp:
    sub sp, sp, #16
    ret
    .global sixbit_keeps_all
sixbit_keeps_all:
    ret
    .global sixbit_changes_scratch
sixbit_changes_scratch:
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17
    mov x\n, #0
    .endr
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31
    movi v\n\().2d, #0
    .endr
    ret
)");
#endif

#if SIXBIT_CHECKED_CALLS
#define DECLARE_CHANGER(name) extern "C" void sixbit_changes_##name();
KEPT_REGISTERS(DECLARE_CHANGER)
extern "C" void sixbit_keeps_all();
extern "C" void sixbit_changes_scratch();
#endif

TEST(KernelCheck, CheckedCallsNameEveryRegisterACallDoesNotKeep) {
#if SIXBIT_CHECKED_CALLS
    const std::uintptr_t words[8] = {};
    const struct {
        void (*function)();
        const char* kept;
    } cases[] = {
#define CHANGER_CASE(name) {sixbit_changes_##name, #name},
        KEPT_REGISTERS(CHANGER_CASE)
        {sixbit_keeps_all, ""},
        {sixbit_changes_scratch, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(kept_register_names(sixbit_checked_call(c.function, words)), c.kept);
#else
    GTEST_SKIP() << "plain calls on this target";
#endif
}

TEST(KernelCheck, ScreenRow) {
    for_each_seed([](Random& random) {
        const auto picture = words(random, PICTURE_WIDTH);
        Guarded<std::uint32_t> source(picture, random.below(4));
        Guarded<std::uint32_t> got(std::vector<std::uint32_t>(2 * PICTURE_WIDTH, 0), random.below(4));
        Guarded<std::uint32_t> want = got;
        CALL_SHAPE(screen_row, got.data(), source.data());
        screen_row_c(want.data(), source.data());
        ASSERT_TRUE(same_output(got, want));
    });
}

TEST(KernelCheck, ScreenRow565) {
    for_each_seed([](Random& random) {
        const auto picture = words(random, PICTURE_WIDTH);
        Guarded<std::uint32_t> source(picture, random.below(4));
        Guarded<std::uint32_t> got(std::vector<std::uint32_t>(PICTURE_WIDTH, 0), random.below(4));
        Guarded<std::uint32_t> want = got;
        CALL_SHAPE(screen_row_565, got.data(), source.data());
        screen_row_565_c(want.data(), source.data());
        ASSERT_TRUE(same_output(got, want));
    });
}

TEST(KernelCheck, AddClampedRowApartAndInPlace) {
    for_each_seed([](Random& random) {
        const std::int32_t count = width_of(random, 700);
        const auto a = words(random, count), b = words(random, count);
        const int phase = random.below(4);
        // Apart, into the first source, into the second.
        const int form = random.below(3);
        Guarded<std::uint32_t> got_a(a, phase), got_b(b, random.below(4));
        Guarded<std::uint32_t> got_d(words(random, count), random.below(4));
        Guarded<std::uint32_t> want_a = got_a, want_b = got_b, want_d = got_d;
        auto out = [form](Guarded<std::uint32_t>& x, Guarded<std::uint32_t>& y, Guarded<std::uint32_t>& d) {
            return form == 0 ? d.data() : form == 1 ? x.data() : y.data();
        };
        CALL_SHAPE(add_clamped_row, got_a.data(), got_b.data(), out(got_a, got_b, got_d), count);
        add_clamped_row_c(want_a.data(), want_b.data(), out(want_a, want_b, want_d), count);
        ASSERT_TRUE(same_output(got_a, want_a)) << "form " << form;
        ASSERT_TRUE(same_output(got_b, want_b)) << "form " << form;
        ASSERT_TRUE(same_output(got_d, want_d)) << "form " << form;
    });
}

// Every pair of byte values in every byte of the two words, whose sums
// reach past 127 and carry into the next byte.
TEST(KernelCheck, AddClampedRowOnEveryBytePair) {
    std::vector<std::uint32_t> a, b;
    for (std::uint32_t x = 0; x < 256; ++x) {
        for (std::uint32_t y = 0; y < 256; ++y) {
            a.push_back(x * 0x01010101u);
            b.push_back((y << 24) | ((255 - y) << 16) | (y << 8) | (y ^ 0x55u));
        }
    }
    const auto count = static_cast<std::int32_t>(a.size());
    Guarded<std::uint32_t> got(a, 1), want(a, 1);
    CALL_SHAPE(add_clamped_row, got.data(), b.data(), got.data(), count);
    add_clamped_row_c(want.data(), b.data(), want.data(), count);
    EXPECT_TRUE(same_output(got, want));
}

TEST(KernelCheck, AddColourRow) {
    for_each_seed([](Random& random) {
        const std::int32_t width = width_of(random, 300);
        const auto colours = table(random);
        Guarded<std::uint8_t> s(indices(random, width), random.below(16));
        Guarded<std::uint32_t> got(words(random, width), random.below(4));
        Guarded<std::uint32_t> want = got;
        CALL_SHAPE(add_colour_row, s.data(), got.data(), width, colours.data());
        add_colour_row_c(s.data(), want.data(), width, colours.data());
        ASSERT_TRUE(same_output(got, want)) << "width " << width << ", table[0] " << colours[0];
    });
}

TEST(KernelCheck, MixRow) {
    for_each_seed([](Random& random) {
        const std::int32_t width = width_of(random, 300);
        // Either table may be all zero or have a non-zero entry 0, and each
        // picture has blank runs of its own, so a run may be blank in one
        // picture only.
        const auto table1 = table(random), table2 = table(random);
        Guarded<std::uint8_t> s1(indices(random, width), random.below(16));
        Guarded<std::uint8_t> s2(random.one_in(4) ? std::vector<std::uint8_t>(s1.storage.begin() + s1.start,
                                                                               s1.storage.begin() + s1.start + width)
                                                  : indices(random, width),
                                 random.below(16));
        Guarded<std::uint32_t> got(words(random, width), random.below(4));
        Guarded<std::uint32_t> want = got;
        CALL_SHAPE(mix_row, s1.data(), s2.data(), got.data(), width, table1.data(), table2.data());
        mix_row_c(s1.data(), s2.data(), want.data(), width, table1.data(), table2.data());
        ASSERT_TRUE(same_output(got, want)) << "width " << width;
    });
}

TEST(KernelCheck, DrawGlow) {
    for_each_seed([](Random& random) {
        const std::int32_t stride = 3 + random.below(200);
        const auto additions = words(random, 9);
        Guarded<std::uint32_t> got(words(random, 2 * stride + 3), random.below(4));
        Guarded<std::uint32_t> want = got;
        CALL_SHAPE(draw_glow, got.data(), stride, additions.data());
        draw_glow_c(want.data(), stride, additions.data());
        ASSERT_TRUE(same_output(got, want)) << "stride " << stride;
    });
}

TEST(KernelCheck, BlurRowApartAndInPlace) {
    for_each_seed([](Random& random) {
        const std::int32_t width = width_of(random, 300);
        const bool in_place = random.one_in(2);
        Guarded<std::uint32_t> got_a(words(random, width), random.below(4));
        Guarded<std::uint32_t> b(words(random, width), random.below(4));
        Guarded<std::uint32_t> got_d(words(random, width), random.below(4));
        Guarded<std::uint32_t> want_a = got_a, want_d = got_d;
        CALL_SHAPE(blur_row, got_a.data(), b.data(), in_place ? got_a.data() : got_d.data(), width);
        blur_row_c(want_a.data(), b.data(), in_place ? want_a.data() : want_d.data(), width);
        ASSERT_TRUE(same_output(got_a, want_a)) << "width " << width << (in_place ? " in place" : "");
        ASSERT_TRUE(same_output(got_d, want_d)) << "width " << width;
    });
}

TEST(KernelCheck, RiseBlurApartAndInPlace) {
    for_each_seed([](Random& random) {
        // The fire's own 256 x 256 now and then; otherwise any small size,
        // and buffers on and off word boundaries.
        const bool fire = random.one_in(16);
        const std::int32_t width = fire ? 256 : width_of(random, 70);
        const std::int32_t height = fire ? 256 : 1 + random.below(9);
        std::vector<std::uint8_t> picture(static_cast<std::size_t>(width * height));
        for (auto& p : picture) p = static_cast<std::uint8_t>(random.one_in(3) ? 255 : random.next());
        const bool in_place = random.one_in(2);
        const int phase = random.one_in(2) ? 0 : random.below(4);
        Guarded<std::uint8_t> got_src(picture, phase), got_dst(std::vector<std::uint8_t>(picture.size(), 7), phase);
        Guarded<std::uint8_t> want_src = got_src, want_dst = got_dst;
        CALL_SHAPE(rise_blur, got_src.data(), in_place ? got_src.data() : got_dst.data(), width, height);
        rise_blur_c(want_src.data(), in_place ? want_src.data() : want_dst.data(), width, height);
        ASSERT_TRUE(same_output(got_src, want_src)) << width << "x" << height << (in_place ? " in place" : "");
        ASSERT_TRUE(same_output(got_dst, want_dst)) << width << "x" << height;
    });
}

TEST(KernelCheck, BackgroundRow) {
    for_each_seed([](Random& random) {
        const std::int32_t width = width_of(random, 300);
        std::vector<std::uint8_t> rows(256);
        for (auto& p : rows) p = static_cast<std::uint8_t>(random.next());
        std::vector<std::int32_t> columns(static_cast<std::size_t>(2 * width));
        for (auto& c : columns) c = random.below(128);
        const auto fade_out = table(random), fade_in = table(random);
        Guarded<std::int32_t> pairs(columns, random.below(4));
        Guarded<std::uint32_t> got(std::vector<std::uint32_t>(static_cast<std::size_t>(width), 0), random.below(4));
        Guarded<std::uint32_t> want = got;
        CALL_SHAPE(background_row, got.data(), width, rows.data(), rows.data() + 128, pairs.data(), fade_out.data(),
                       fade_in.data());
        background_row_c(want.data(), width, rows.data(), rows.data() + 128, pairs.data(), fade_out.data(),
                         fade_in.data());
        ASSERT_TRUE(same_output(got, want)) << "width " << width;
    });
}

TEST(KernelCheck, TileBandAloneAndWithItsSum) {
    std::vector<std::uint8_t> map(256 * 256);
    Random fill(99);
    for (auto& p : map) p = static_cast<std::uint8_t>(fill.next());
    for_each_seed([&map](Random& random) {
        const auto palette = table(random);
        const std::int32_t blocks = 1 + random.below(21);
        const std::int32_t width = 8 * blocks + random.below(9);
        // Corners of every size, the ones whose differences wrap included, or
        // near each other, as the warps lay them.
        std::vector<GridPoint> corners(static_cast<std::size_t>(2 * (blocks + 1)));
        const bool near = random.one_in(2);
        const std::uint32_t base_u = random.next(), base_v = random.next();
        for (auto& c : corners) {
            c.u = static_cast<std::int32_t>(near ? base_u + (random.next() & 0x3fffu) : random.next());
            c.v = static_cast<std::int32_t>(near ? base_v + (random.next() & 0x3fffu) : random.next());
        }
        const GridPoint* top = corners.data();
        const GridPoint* bottom = top + blocks + 1;
        Guarded<std::uint32_t> got(std::vector<std::uint32_t>(static_cast<std::size_t>(8 * width), 0), random.below(4));
        Guarded<std::uint32_t> want = got;
        CALL_SHAPE(tile_band, got.data(), width, blocks, map.data(), palette.data(), top, bottom);
        tile_band_c(want.data(), width, blocks, map.data(), palette.data(), top, bottom);
        ASSERT_TRUE(same_output(got, want)) << blocks << " blocks, width " << width;

        // The band with its sum: the same pixels, and each added into a
        // picture of words that saturate or carry.
        Guarded<std::uint32_t> got_out(std::vector<std::uint32_t>(static_cast<std::size_t>(8 * width), 0),
                                       random.below(4));
        Guarded<std::uint32_t> want_out = got_out;
        Guarded<std::uint32_t> got_sum(words(random, 8 * width), random.below(4));
        Guarded<std::uint32_t> want_sum = got_sum;
        CALL_SHAPE(tile_band_add, got_out.data(), got_sum.data(), width, blocks, map.data(), palette.data(), top,
                   bottom);
        tile_band_add_c(want_out.data(), want_sum.data(), width, blocks, map.data(), palette.data(), top, bottom);
        ASSERT_TRUE(same_output(got_out, want_out)) << "with its sum: " << blocks << " blocks, width " << width;
        ASSERT_TRUE(same_output(got_sum, want_sum)) << "the sum: " << blocks << " blocks, width " << width;
    });
}

TEST(KernelCheck, RotozoomClut) {
    std::vector<std::uint8_t> source(128 * 128);
    Random fill(7);
    for (auto& p : source) p = static_cast<std::uint8_t>(fill.next());
    for_each_seed([&source](Random& random) {
        const auto palette = table(random);
        const std::int32_t width = width_of(random, 160);
        const std::int32_t height = 1 + random.below(random.one_in(8) ? 160 : 12);
        std::vector<std::int32_t> columns(static_cast<std::size_t>(width)), rows(static_cast<std::size_t>(height));
        for (auto& c : columns) c = random.below(16384);
        for (auto& r : rows) r = random.below(16384);
        Guarded<std::uint32_t> got(std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0),
                                   random.below(4));
        Guarded<std::uint32_t> want = got;
        CALL_SHAPE(rotozoom_clut, got.data(), width, height, source.data(), palette.data(), columns.data(),
                   rows.data());
        rotozoom_clut_c(want.data(), width, height, source.data(), palette.data(), columns.data(), rows.data());
        ASSERT_TRUE(same_output(got, want)) << width << "x" << height;
    });
}

TEST(KernelCheck, TextureSpan) {
    std::vector<std::uint8_t> texture(256 * 256);
    Random fill(3);
    for (auto& p : texture) p = static_cast<std::uint8_t>(fill.next());
    for_each_seed([&texture](Random& random) {
        const std::int32_t len = random.one_in(8) ? 0 : width_of(random, 300);
        std::uint32_t values[4];
        for (auto& v : values) v = random.one_in(2) ? random.next() : random.next() & 0x3ffffu;
        Guarded<std::uint8_t> got(std::vector<std::uint8_t>(static_cast<std::size_t>(len), 0), random.below(16));
        Guarded<std::uint8_t> want = got;
        CALL_SHAPE(texture_span, got.data(), texture.data(), len, values[0], values[1], values[2], values[3]);
        texture_span_c(want.data(), texture.data(), len, values[0], values[1], values[2], values[3]);
        ASSERT_TRUE(same_output(got, want)) << "length " << len;
    });
}

TEST(KernelCheck, ZeroBytes) {
    for_each_seed([](Random& random) {
        const std::int32_t count = random.one_in(8) ? 20480 + random.below(64) : random.below(300);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random.next() | 1);
        Guarded<std::uint8_t> got(bytes, random.below(16));
        Guarded<std::uint8_t> want = got;
        CALL_SHAPE(zero_bytes, got.data(), count);
        zero_bytes_c(want.data(), count);
        ASSERT_TRUE(same_output(got, want)) << "count " << count;
    });
}

// The fade rows' weight: bits 8-15 pick the table row; any start and step,
// the mask's own (growing by at most a row or two a pixel) more often.
void fade_weight(Random& random, std::uint32_t& weight, std::uint32_t& step) {
    weight = random.one_in(2) ? random.next() : static_cast<std::uint32_t>(random.below(0x10000));
    step = random.one_in(2) ? random.next() : static_cast<std::uint32_t>(random.below(512) - 256);
}

TEST(KernelCheck, FadeRowApartAndInPlace) {
    for_each_seed([](Random& random) {
        const std::int32_t width = width_of(random, 200);
        std::uint32_t weight, step;
        fade_weight(random, weight, step);
        const bool in_place = random.one_in(2);
        Guarded<std::uint32_t> over(words(random, width), random.below(4));
        Guarded<std::uint32_t> got_under(words(random, width), random.below(4));
        Guarded<std::uint32_t> got_out(words(random, width), random.below(4));
        Guarded<std::uint32_t> want_under = got_under, want_out = got_out;
        CALL_SHAPE(fade_row, in_place ? got_under.data() : got_out.data(), got_under.data(), over.data(), weight, step,
                   width, fade_table().data());
        fade_row_c(in_place ? want_under.data() : want_out.data(), want_under.data(), over.data(), weight, step, width,
                   fade_table().data());
        ASSERT_TRUE(same_output(got_under, want_under)) << "width " << width << (in_place ? " in place" : "");
        ASSERT_TRUE(same_output(got_out, want_out)) << "width " << width;
    });
}

TEST(KernelCheck, FadeRowClutApartAndInPlace) {
    for_each_seed([](Random& random) {
        const std::int32_t width = random.one_in(8) ? 257 + random.below(300) : width_of(random, 200);
        std::uint32_t weight, step;
        fade_weight(random, weight, step);
        const bool in_place = random.one_in(2);
        const auto palette = table(random);
        Guarded<std::uint8_t> over(indices(random, width), random.below(16));
        Guarded<std::uint32_t> got_under(words(random, width), random.below(4));
        Guarded<std::uint32_t> got_out(words(random, width), random.below(4));
        Guarded<std::uint32_t> want_under = got_under, want_out = got_out;
        CALL_SHAPE(fade_row_clut, in_place ? got_under.data() : got_out.data(), got_under.data(), over.data(),
                   palette.data(), weight, step, width, fade_table().data());
        fade_row_clut_c(in_place ? want_under.data() : want_out.data(), want_under.data(), over.data(),
                        palette.data(), weight, step, width, fade_table().data());
        ASSERT_TRUE(same_output(got_under, want_under)) << "width " << width << (in_place ? " in place" : "");
        ASSERT_TRUE(same_output(got_out, want_out)) << "width " << width;
    });
}

}  // namespace
