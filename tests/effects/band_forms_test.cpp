// The band forms of the effects: begun and drawn band by band, each gives
// the pixels (and the swarm the balls) that its whole render gives, on
// pictures of every value, blocks that start and end inside a band, glows
// that straddle two bands and a last band shorter than the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/combine.h"
#include "effects/copy.h"
#include "effects/crossfade.h"
#include "effects/swarm.h"
#include "effects/tile_effects.h"
#include "support/test_support.h"

namespace {

std::uint32_t next_random(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

// Components 0 to 63, the X byte too, as the show's pictures hold them.
void fill_words(Bitmap* picture, std::uint32_t seed) {
    std::uint32_t* p = pixels32(picture);
    for (std::int32_t i = 0; i < picture->width * picture->height; ++i) p[i] = next_random(seed) & 0x3f3f3f3fu;
}

void fill_indices(Bitmap* picture, std::uint32_t seed) {
    std::uint8_t* p = pixels8(picture);
    for (std::int32_t i = 0; i < picture->width * picture->height; ++i) p[i] = static_cast<std::uint8_t>(next_random(seed) >> 24);
    for (int i = 0; i < 256; ++i) picture->palette[i] = picture->base_palette[i] = next_random(seed) & 0x3f3f3f3fu;
}

std::vector<std::uint32_t> words_of(const Bitmap* picture) {
    const std::uint32_t* p = pixels32(picture);
    return {p, p + picture->width * picture->height};
}

void set_words(Bitmap* picture, const std::vector<std::uint32_t>& words) {
    std::copy(words.begin(), words.end(), pixels32(picture));
}

// Draws a begun pass band by band, as the player draws a run of several.
void run_bands(BandPass& pass) {
    for (std::int32_t first = 0; first < pass.height; first += BAND_ROWS) {
        if (pass.rows != nullptr) pass.rows(pass, first, std::min(first + BAND_ROWS, pass.height));
    }
}

std::unique_ptr<BandPass> begun(EffectBegin begin, EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                                std::int32_t elapsed, std::int32_t duration) {
    auto pass = std::make_unique<BandPass>();
    pass->rows = nullptr;
    pass->take_add = nullptr;
    pass->height = 0;
    EXPECT_TRUE(begin(state, src1, src2, dst, elapsed, duration, pass.get()));
    return pass;
}

TEST(BandForms, AddCombineInPlace) {
    TestPicture a(160, 128, DEPTH_TRUECOLOR), b(160, 128, DEPTH_TRUECOLOR);
    fill_words(a, 1);
    fill_words(b, 2);
    const auto start = words_of(a);
    AddCombine_render(1, a, b, a, 0, 1);
    const auto whole = words_of(a);
    set_words(a, start);
    run_bands(*begun(AddCombine_begin, 1, a, b, a, 0, 1));
    EXPECT_EQ(words_of(a), whole);
}

// Each warp alone into its picture, and with the add of that picture into
// the screen taken over.
TEST(BandForms, WarpsAloneAndWithTheAddTheyTakeOver) {
    struct Warp {
        const char* name;
        EffectRender render;
        EffectBegin begin;
    } warps[] = {{"twirl", twirl_render, twirl_begin},
                 {"wobble", wobble_render, wobble_begin},
                 {"ripple", ripple_render, ripple_begin}};
    TestPicture map(256, 256, DEPTH_CLUT), layer(160, 128, DEPTH_TRUECOLOR), screen(160, 128, DEPTH_TRUECOLOR);
    fill_indices(map, 3);
    twirl_init(nullptr, nullptr, nullptr, 0);
    for (const Warp& w : warps) {
        for (std::int32_t elapsed : {0, 1234567, 9876543}) {
            fill_words(screen, 4);
            fill_words(layer, 5);
            const auto screen_start = words_of(screen);
            w.render(1, map, nullptr, layer, elapsed, 10000000);
            const auto layer_whole = words_of(layer);
            AddCombine_render(1, screen, layer, screen, 0, 1);
            const auto screen_whole = words_of(screen);

            fill_words(layer, 5);
            run_bands(*begun(w.begin, 1, map, nullptr, layer, elapsed, 10000000));
            EXPECT_EQ(words_of(layer), layer_whole) << w.name << " at " << elapsed;

            fill_words(layer, 5);
            set_words(screen, screen_start);
            auto pass = begun(w.begin, 1, map, nullptr, layer, elapsed, 10000000);
            ASSERT_NE(pass->take_add, nullptr);
            ASSERT_TRUE(pass->take_add(*pass, layer, screen, 128));
            run_bands(*pass);
            EXPECT_EQ(words_of(layer), layer_whole) << w.name << " with its add at " << elapsed;
            EXPECT_EQ(words_of(screen), screen_whole) << w.name << " with its add at " << elapsed;
        }
    }
    // Only the add of its own picture, over exactly the rows it draws.
    auto pass = begun(wobble_begin, 1, map, nullptr, layer, 0, 1);
    EXPECT_FALSE(pass->take_add(*pass, screen, layer, 128));
    EXPECT_FALSE(pass->take_add(*pass, layer, screen, 120));
}

// Rectangles whose rows start and end inside a band, moving and clipped,
// at weights whole, partial and zero.
TEST(BandForms, CopytransAndCopyXfadeBlocks) {
    WeightedCopyParams records[] = {
        {{0, 56, 159, 71, 0, 111, 159, 127, 0.0f, 0.0f, 0.0f, 0.0f}, 0.3f, 0.7f, 0.0f, 0.0f, 0.0f, 0.0f},
        {{0, 0, 159, 127, 0, 0, 159, 127, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {{0, 0, 159, 511, 16, 0, 159, 127, 0.0f, 512.0f, 0.0f, 0.0f}, -1.0f, 0.0f, 2.0f, 0.25f, 0.0f, 0.0f},
        {{3, 5, 100, 60, 7, 13, 140, 101, 5.0f, 9.0f, -3.0f, 17.0f}, 1.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    TestPicture source1(160, 512, DEPTH_CLUT), source2(160, 512, DEPTH_CLUT), screen(160, 128, DEPTH_TRUECOLOR);
    fill_indices(source1, 6);
    fill_indices(source2, 7);
    struct Copy {
        const char* name;
        EffectRender render;
        EffectBegin begin;
        Bitmap* src2;
    } copies[] = {{"Copytrans", Copytrans_render, Copytrans_begin, nullptr},
                  {"CopyXfade", CopyXfade_render, CopyXfade_begin, source2}};
    int index = 0;
    for (WeightedCopyParams& record : records) {
        const auto state = reinterpret_cast<EffectState>(&record);
        for (std::int32_t elapsed : {0, 333333, 999999}) {
            for (const Copy& copy : copies) {
                fill_words(screen, 8);
                copy.render(state, source1, copy.src2, screen, elapsed, 1000000);
                const auto whole = words_of(screen);
                fill_words(screen, 8);
                run_bands(*begun(copy.begin, state, source1, copy.src2, screen, elapsed, 1000000));
                EXPECT_EQ(words_of(screen), whole) << copy.name << ", record " << index << " at " << elapsed;
            }
        }
        ++index;
    }
}

// The second swarm's balls over several frames, on a picture whose last
// band is short: the same balls and the same pixels.
TEST(BandForms, SwarmGlowsBandByBand) {
    SwarmParams params = {64.0f, 32.0f, 0.5f, 0.3f, 0.999f, 0.8f, 1536};
    const auto state = reinterpret_cast<EffectState>(&params);
    for (std::int32_t height : {128, 125}) {
        TestPicture screen(160, height, DEPTH_TRUECOLOR);
        swarm_init(&params, nullptr, nullptr, 1000000);
        std::vector<Ball> start(balls, balls + MAX_BALLS);
        for (std::int32_t frame = 0; frame < 90; ++frame) {
            const std::int32_t elapsed = frame * 16667;
            fill_words(screen, 10 + frame);
            std::copy(start.begin(), start.end(), balls);
            swarm_render(state, nullptr, nullptr, screen, elapsed, 1000000);
            const auto pixels_whole = words_of(screen);
            const std::vector<Ball> balls_whole(balls, balls + MAX_BALLS);

            fill_words(screen, 10 + frame);
            std::copy(start.begin(), start.end(), balls);
            run_bands(*begun(swarm_begin, state, nullptr, nullptr, screen, elapsed, 1000000));
            ASSERT_EQ(words_of(screen), pixels_whole) << "height " << height << ", frame " << frame;
            ASSERT_EQ(0, std::memcmp(balls, balls_whole.data(), sizeof(Ball) * MAX_BALLS)) << "frame " << frame;

            // All rows in one call, as a run of this pass alone draws them.
            fill_words(screen, 10 + frame);
            std::copy(start.begin(), start.end(), balls);
            auto pass = begun(swarm_begin, state, nullptr, nullptr, screen, elapsed, 1000000);
            pass->rows(*pass, 0, pass->height);
            ASSERT_EQ(words_of(screen), pixels_whole) << "in one call: height " << height << ", frame " << frame;
            std::copy(balls_whole.begin(), balls_whole.end(), start.begin());
        }
    }
}

}  // namespace
