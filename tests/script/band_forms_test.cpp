// The band forms of the show (BAND_FORMS in script/show.cpp) held to their
// claims, as the kernel checker holds kernels to their references: each is
// begun and drawn band by band on random pictures and must give the pixels,
// palettes and module-wide state of its whole render, while every picture it
// claims to work on at a band's rows holds poison outside that band's rows
// (a read there shows in the pixels; a write there is named), every picture
// it claims to leave alone or to read only is checked unchanged, and its
// start runs on poisoned pixels and may change only the palettes it claims
// to. A wrong claim in the table, or a pass that strays from it, fails here
// before the player trusts it. The cases cover blocks that start and end
// inside a band, glows that straddle two bands, a last band shorter than the
// others and the warps with the add they take over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/combine.h"
#include "effects/copy.h"
#include "effects/crossfade.h"
#include "effects/paladjust.h"
#include "effects/swarm.h"
#include "effects/tile_effects.h"
#include "script/show.h"
#include "support/random.h"
#include "support/test_support.h"

namespace {

struct Shape {
    std::int32_t width, height, depth;
};
constexpr Shape SCREEN = {160, 128, DEPTH_TRUECOLOR};
constexpr Shape MAP = {256, 256, DEPTH_CLUT};
constexpr Shape TALL_CLUT = {160, 512, DEPTH_CLUT};

// One begun band form on its pictures: which of the case's pictures are
// src1, src2, dst and, for a warp taking over its add, the sum (-1: none),
// and the module-wide state its renders start from and leave.
struct FormCase {
    std::string name;
    EffectRender render;
    EffectState state;
    std::vector<Shape> shapes;
    int src1, src2, dst, sum;
    std::int32_t elapsed, duration;
    std::function<void()> set_up;                        // before each render; may be empty
    std::function<std::vector<std::uint8_t>()> module;  // the state to compare after; may be empty
};

std::size_t row_bytes(const Bitmap* p) {
    return static_cast<std::size_t>(p->width) * (p->depth == DEPTH_TRUECOLOR ? 4 : 1);
}
std::uint8_t* row_of(const Bitmap* p, std::int32_t y) {
    return static_cast<std::uint8_t*>(p->pixels) + static_cast<std::size_t>(y) * row_bytes(p);
}

// A picture's pixels and palettes.
struct Contents {
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> palettes;
    bool operator==(const Contents&) const = default;
};
Contents contents_of(const Bitmap* p) {
    Contents c;
    c.pixels.assign(row_of(p, 0), row_of(p, p->height));
    if (p->palette != nullptr) {
        c.palettes.assign(p->palette, p->palette + 256);
        c.palettes.insert(c.palettes.end(), p->base_palette, p->base_palette + 256);
    }
    return c;
}
void set_contents(Bitmap* p, const Contents& c) {
    std::copy(c.pixels.begin(), c.pixels.end(), row_of(p, 0));
    if (p->palette != nullptr) {
        std::copy(c.palettes.begin(), c.palettes.begin() + 256, p->palette);
        std::copy(c.palettes.begin() + 256, c.palettes.end(), p->base_palette);
    }
}
// The picture's pixels, rows [first, end) left as they are and the others
// from `from` (or random bytes when `from` is null).
void set_rows_outside(Bitmap* p, std::int32_t first, std::int32_t end, const Contents* from, Random& random) {
    for (std::int32_t y = 0; y < p->height; ++y) {
        if (y >= first && y < end) continue;
        std::uint8_t* row = row_of(p, y);
        for (std::size_t i = 0; i < row_bytes(p); ++i) {
            row[i] = from != nullptr ? from->pixels[static_cast<std::size_t>(y) * row_bytes(p) + i]
                                     : static_cast<std::uint8_t>(random.next() >> 24);
        }
    }
}
// The first row outside [first, end) whose pixels differ from `was`, or -1.
std::int32_t changed_row_outside(const Bitmap* p, std::int32_t first, std::int32_t end, const Contents& was) {
    for (std::int32_t y = 0; y < p->height; ++y) {
        if (y >= first && y < end) continue;
        if (std::memcmp(row_of(p, y), was.pixels.data() + static_cast<std::size_t>(y) * row_bytes(p),
                        row_bytes(p)) != 0) {
            return y;
        }
    }
    return -1;
}

// Pictures of the show's kind: 6-bit components (the X byte too), or indices
// of every value with a palette of 6-bit colours.
void fill(Bitmap* p, Random& random) {
    if (p->depth == DEPTH_TRUECOLOR) {
        for (std::int32_t i = 0; i < p->width * p->height; ++i) pixels32(p)[i] = random.next() & 0x3f3f3f3fu;
    } else {
        for (std::int32_t i = 0; i < p->width * p->height; ++i) {
            pixels8(p)[i] = static_cast<std::uint8_t>(random.next());
        }
        for (int i = 0; i < 256; ++i) p->palette[i] = p->base_palette[i] = random.next() & 0x3f3f3f3fu;
    }
}

bool at_rows(BandUse use) { return use == BAND_ROWS_ONLY || use == BAND_ROWS_WRITTEN; }

// The case's pictures with the roles each plays ("src1 and dst") and its
// use, the claims of all its roles together.
struct Role {
    Bitmap* picture;
    std::string name;
    BandUse use;
};

class Checker {
public:
    Checker(const FormCase& c, std::uint32_t seed) : c_(c), random_(seed) {}

    void run() {
        const BandEffect* form = band_effect(c_.render);
        ASSERT_NE(form, nullptr) << c_.name << " has no band form";
        for (const Shape& s : c_.shapes) pictures_.push_back(std::make_unique<TestPicture>(s.width, s.height, s.depth));
        for (auto& p : pictures_) fill(*p, random_);
        ASSERT_NO_FATAL_FAILURE(take_roles(*form));
        std::vector<Contents> start;
        for (auto& p : pictures_) start.push_back(contents_of(*p));

        // Whole: the render, and the add that a warp takes over.
        set_up();
        c_.render(c_.state, at(c_.src1), at(c_.src2), at(c_.dst), c_.elapsed, c_.duration);
        if (c_.sum >= 0) AddCombine_render(1, at(c_.sum), at(c_.dst), at(c_.sum), 0, 1);
        std::vector<Contents> whole;
        for (auto& p : pictures_) whole.push_back(contents_of(*p));
        const std::vector<std::uint8_t> module_whole = c_.module ? c_.module() : std::vector<std::uint8_t>();

        // Band by band, each band's rows on poison.
        restore(start);
        set_up();
        BandPass pass = {};
        ASSERT_NO_FATAL_FAILURE(begin_on_poison(*form, &pass));
        const std::int32_t limit = std::max(pass.height, tallest_at_rows());
        for (std::int32_t first = 0; first < limit; first += BAND_ROWS) {
            ASSERT_NO_FATAL_FAILURE(draw_band(pass, first, std::min(first + BAND_ROWS, limit)));
        }
        expect_same(whole, "band by band");
        if (c_.module) {
            EXPECT_TRUE(c_.module() == module_whole) << c_.name << ": module-wide state differs";
        }

        // All rows in one call, as a run of this pass alone draws them.
        restore(start);
        set_up();
        pass = {};
        ASSERT_TRUE(form->begin(c_.state, at(c_.src1), at(c_.src2), at(c_.dst), c_.elapsed, c_.duration, &pass));
        if (c_.sum >= 0) {
            ASSERT_TRUE(pass.take_add(pass, at(c_.dst), at(c_.sum), pass.height));
        }
        if (pass.rows != nullptr) pass.rows(pass, pass.top, pass.height);
        expect_same(whole, "in one call");
    }

private:
    Bitmap* at(int i) const { return i >= 0 ? pictures_[static_cast<std::size_t>(i)]->bitmap : nullptr; }

    void set_up() const {
        if (c_.set_up) c_.set_up();
    }

    void restore(const std::vector<Contents>& contents) {
        for (std::size_t i = 0; i < pictures_.size(); ++i) set_contents(*pictures_[i], contents[i]);
    }

    // Each picture's roles and the use they claim together: a picture worked
    // on at a band's rows in one role and read at any rows in another cannot
    // be drawn in bands.
    void take_roles(const BandEffect& form) {
        roles_.clear();
        for (auto& p : pictures_) roles_.push_back({*p, "", BAND_UNUSED});
        const struct {
            int index;
            const char* name;
            BandUse use;
        } claims[] = {{c_.src1, "src1", form.src1},
                      {c_.src2, "src2", form.src2},
                      {c_.dst, "dst", form.dst},
                      {c_.sum, "the sum", BAND_ROWS_ONLY}};
        for (const auto& claim : claims) {
            if (claim.index < 0) continue;
            Role& role = roles_[static_cast<std::size_t>(claim.index)];
            role.name += (role.name.empty() ? "" : " and ") + std::string(claim.name);
            if (role.use == BAND_UNUSED || role.use == claim.use) {
                role.use = claim.use;
            } else if (at_rows(role.use) && at_rows(claim.use)) {
                role.use = BAND_ROWS_ONLY;
            } else {
                FAIL() << c_.name << ": " << role.name << " claimed two ways that cannot go together";
            }
        }
    }

    std::int32_t tallest_at_rows() const {
        std::int32_t tallest = 0;
        for (const Role& r : roles_) {
            if (at_rows(r.use)) tallest = std::max(tallest, r.picture->height);
        }
        return tallest;
    }

    // The start: on pixels all poison, it must write none (it runs before the
    // rows of the passes before it) and read none (the bands would show it),
    // and change only the palettes it claims to.
    void begin_on_poison(const BandEffect& form, BandPass* pass) {
        std::vector<Contents> real, poisoned;
        for (const Role& r : roles_) {
            real.push_back(contents_of(r.picture));
            set_rows_outside(r.picture, 0, 0, nullptr, random_);
            poisoned.push_back(contents_of(r.picture));
        }
        ASSERT_TRUE(form.begin(c_.state, at(c_.src1), at(c_.src2), at(c_.dst), c_.elapsed, c_.duration, pass))
            << c_.name << ": the start declined";
        for (std::size_t i = 0; i < roles_.size(); ++i) {
            const Role& r = roles_[i];
            const Contents now = contents_of(r.picture);
            EXPECT_TRUE(now.pixels == poisoned[i].pixels) << c_.name << ": the start wrote pixels of " << r.name;
            if (r.use != BAND_CHANGED) {
                EXPECT_TRUE(now.palettes == poisoned[i].palettes)
                    << c_.name << ": the start changed the palette of " << r.name << ", which it does not claim to";
            }
            std::copy(real[i].pixels.begin(), real[i].pixels.end(), row_of(r.picture, 0));
        }
        if (c_.sum >= 0) {
            ASSERT_NE(pass->take_add, nullptr) << c_.name;
            ASSERT_TRUE(pass->take_add(*pass, at(c_.dst), at(c_.sum), pass->height)) << c_.name;
        }
    }

    // One band: the rows outside it of every picture worked on at a band's
    // rows, and the whole of every picture left alone, are poison while the
    // pass draws; they must come back unchanged, as must every picture read
    // only, and every palette.
    void draw_band(BandPass& pass, std::int32_t first, std::int32_t end) {
        std::vector<Contents> real, poisoned;
        for (const Role& r : roles_) {
            real.push_back(contents_of(r.picture));
            if (at_rows(r.use)) {
                set_rows_outside(r.picture, first, end, nullptr, random_);
            } else if (r.use != BAND_READS_ANY) {
                set_rows_outside(r.picture, 0, 0, nullptr, random_);
            }
            poisoned.push_back(contents_of(r.picture));
        }
        if (pass.rows != nullptr) pass.rows(pass, first, end);
        for (std::size_t i = 0; i < roles_.size(); ++i) {
            const Role& r = roles_[i];
            const Contents now = contents_of(r.picture);
            const std::int32_t from = at_rows(r.use) ? first : 0;
            const std::int32_t to = at_rows(r.use) ? end : 0;
            const std::int32_t row = changed_row_outside(r.picture, from, to, poisoned[i]);
            if (row >= 0) {
                ADD_FAILURE() << c_.name << ": the rows [" << first << ", " << end << ") changed row " << row
                              << " of " << r.name << (at_rows(r.use) ? ", outside them" : ", which it only reads")
                              << (r.use == BAND_UNUSED || r.use == BAND_CHANGED ? " or leaves alone" : "");
            }
            EXPECT_TRUE(now.palettes == poisoned[i].palettes)
                << c_.name << ": the rows [" << first << ", " << end << ") changed the palette of " << r.name;
            if (at_rows(r.use)) {
                set_rows_outside(r.picture, first, end, &real[i], random_);
            } else {
                set_contents(r.picture, real[i]);
            }
        }
        ASSERT_FALSE(::testing::Test::HasFailure());
    }

    void expect_same(const std::vector<Contents>& whole, const char* how) {
        for (std::size_t i = 0; i < roles_.size(); ++i) {
            const Contents now = contents_of(roles_[i].picture);
            EXPECT_TRUE(now.pixels == whole[i].pixels)
                << c_.name << ", " << how << ": the pixels of " << roles_[i].name << " differ from the whole render's";
            EXPECT_TRUE(now.palettes == whole[i].palettes)
                << c_.name << ", " << how << ": the palette of " << roles_[i].name << " differs";
        }
    }

    const FormCase& c_;
    Random random_;
    std::vector<std::unique_ptr<TestPicture>> pictures_;
    std::vector<Role> roles_;
};

// Every case on a few seeds of its own.
void check(const std::vector<FormCase>& cases) {
    std::uint32_t seed = 1;
    for (const FormCase& c : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(c.name + ", seed " + std::to_string(seed));
            Checker(c, seed++).run();
            if (::testing::Test::HasFailure()) return;
        }
    }
}

std::vector<std::uint8_t> ball_bytes() {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(balls);
    return {bytes, bytes + sizeof balls};
}

// The cases, by form.
std::vector<FormCase> add_cases() {
    return {{"AddCombine in place", AddCombine_render, 1, {SCREEN, SCREEN}, 0, 1, 0, -1, 0, 1, {}, {}},
            {"AddCombine apart", AddCombine_render, 1, {SCREEN, SCREEN, SCREEN}, 0, 1, 2, -1, 0, 1, {}, {}}};
}

std::vector<FormCase> warp_cases() {
    twirl_init(nullptr, nullptr, nullptr, 0);
    const struct {
        const char* name;
        EffectRender render;
    } warps[] = {{"twirl", twirl_render}, {"wobble", wobble_render}, {"ripple", ripple_render}};
    std::vector<FormCase> cases;
    for (const auto& w : warps) {
        for (std::int32_t elapsed : {0, 1234567, 9876543}) {
            const std::string at = " at " + std::to_string(elapsed);
            // src2 is given a picture it must leave alone.
            cases.push_back({w.name + at, w.render, 1, {MAP, SCREEN, SCREEN}, 0, 1, 2, -1, elapsed, 10000000, {}, {}});
            cases.push_back({w.name + std::string(" with its add") + at, w.render, 1, {MAP, SCREEN, SCREEN, SCREEN}, 0,
                             1, 2, 3, elapsed, 10000000, {}, {}});
        }
    }
    return cases;
}

// Rectangles whose rows start and end inside a band, moving and clipped,
// at weights whole, partial and zero.
WeightedCopyParams copy_records[] = {
    {{0, 56, 159, 71, 0, 111, 159, 127, 0.0f, 0.0f, 0.0f, 0.0f}, 0.3f, 0.7f, 0.0f, 0.0f, 0.0f, 0.0f},
    {{0, 0, 159, 127, 0, 0, 159, 127, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {{0, 0, 159, 511, 16, 0, 159, 127, 0.0f, 512.0f, 0.0f, 0.0f}, -1.0f, 0.0f, 2.0f, 0.25f, 0.0f, 0.0f},
    {{3, 5, 100, 60, 7, 13, 140, 101, 5.0f, 9.0f, -3.0f, 17.0f}, 1.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f},
};

std::vector<FormCase> copy_cases() {
    std::vector<FormCase> cases;
    for (std::size_t r = 0; r < std::size(copy_records); ++r) {
        const auto state = reinterpret_cast<EffectState>(&copy_records[r]);
        for (std::int32_t elapsed : {0, 333333, 999999}) {
            const std::string at = ", record " + std::to_string(r) + " at " + std::to_string(elapsed);
            cases.push_back({"Copytrans" + at, Copytrans_render, state, {TALL_CLUT, SCREEN, SCREEN}, 0, 1, 2, -1,
                             elapsed, 1000000, {}, {}});
            cases.push_back({"CopyXfade" + at, CopyXfade_render, state, {TALL_CLUT, TALL_CLUT, SCREEN}, 0, 1, 2, -1,
                             elapsed, 1000000, {}, {}});
        }
    }
    return cases;
}

// The second swarm's balls some frames on, on a picture whose last band is
// short or not.
SwarmParams swarm_params = {64.0f, 32.0f, 0.5f, 0.3f, 0.999f, 0.8f, 1536};
std::vector<FormCase> swarm_cases() {
    std::vector<FormCase> cases;
    const auto state = reinterpret_cast<EffectState>(&swarm_params);
    for (std::int32_t height : {128, 125}) {
        for (int frame : {0, 17, 40, 89}) {
            const std::int32_t elapsed = frame * 16667;
            auto set_up = [state, frame]() {
                swarm_init(&swarm_params, nullptr, nullptr, 1000000);
                TestPicture scratch(160, 128, DEPTH_TRUECOLOR);
                for (int f = 0; f < frame; ++f) swarm_render(state, nullptr, nullptr, scratch, f * 16667, 1000000);
            };
            cases.push_back({"swarm, height " + std::to_string(height) + ", frame " + std::to_string(frame),
                             swarm_render, state, {SCREEN, SCREEN, {160, height, DEPTH_TRUECOLOR}}, 0, 1, 2, -1,
                             elapsed, 1000000, set_up, ball_bytes});
        }
    }
    return cases;
}

PaladjustParams palette_levels = {0.2f, 0.9f};
std::vector<FormCase> palette_cases() {
    std::vector<FormCase> cases;
    for (std::int32_t elapsed : {0, 400000, 1000000}) {
        cases.push_back({"paladjust at " + std::to_string(elapsed), paladjust_render,
                         reinterpret_cast<EffectState>(&palette_levels), {TALL_CLUT, SCREEN, SCREEN}, 0, 1, 2, -1,
                         elapsed, 1000000, {}, {}});
    }
    return cases;
}

TEST(BandForms, AddCombine) { check(add_cases()); }
TEST(BandForms, WarpsAloneAndWithTheAddTheyTakeOver) { check(warp_cases()); }
TEST(BandForms, CopytransAndCopyXfade) { check(copy_cases()); }
TEST(BandForms, SwarmGlows) { check(swarm_cases()); }
TEST(BandForms, PaletteFade) { check(palette_cases()); }

TEST(BandForms, EveryFormOfTheShowHasCases) {
    std::vector<FormCase> all;
    for (auto cases : {add_cases(), warp_cases(), copy_cases(), swarm_cases(), palette_cases()}) {
        all.insert(all.end(), cases.begin(), cases.end());
    }
    for (const BandEffect& form : band_forms()) {
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&form](const FormCase& c) { return c.render == form.render; }))
            << "a band form without cases here";
    }
}

// A warp takes over only the add of its own picture, over exactly the rows
// it draws.
TEST(BandForms, AWarpTakesOverOnlyTheAddOfItsOwnPicture) {
    TestPicture map(256, 256, DEPTH_CLUT), layer(160, 128, DEPTH_TRUECOLOR), screen(160, 128, DEPTH_TRUECOLOR);
    twirl_init(nullptr, nullptr, nullptr, 0);
    BandPass pass = {};
    ASSERT_TRUE(wobble_begin(1, map, nullptr, layer, 0, 1, &pass));
    EXPECT_FALSE(pass.take_add(pass, screen, layer, 128));
    EXPECT_FALSE(pass.take_add(pass, layer, screen, 120));
    EXPECT_TRUE(pass.take_add(pass, layer, screen, 128));
}

}  // namespace
