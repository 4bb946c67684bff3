// The inspector's view: its layout at the sizes it is drawn at (everything
// inside the view, nothing on top of anything else), the pictures drawn as
// the screen shows them, the hit tests that find a pixel back, and the
// read-out's words.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "kernels/kernels.h"
#include "platform/inspector/inspector_view.h"
#include "support/test_support.h"

namespace {

// An inspection of the show's shape: the sixteen work pictures, two files
// (one tall), eleven tracks, a few cues on the strip; pixels from a seed.
struct Fixture {
    std::vector<std::vector<std::uint32_t>> words;
    std::vector<std::vector<std::uint8_t>> indices;
    std::vector<std::uint32_t> palette = std::vector<std::uint32_t>(256);
    Inspection in;

    Fixture() {
        std::mt19937 random(7);
        for (int i = 0; i < 256; ++i) palette[i] = random() & 0x3f3f3f00u;
        auto add = [&](int id, int width, int height, bool clut) {
            InspectedPicture p{id, width, height, clut, nullptr, nullptr, nullptr, PictureState::UNUSED, false, "not drawn yet"};
            if (clut) {
                indices.emplace_back(static_cast<std::size_t>(width) * height);
                for (auto& v : indices.back()) v = static_cast<std::uint8_t>(random());
                p.indices = indices.back().data();
                p.palette = palette.data();
            } else {
                words.emplace_back(static_cast<std::size_t>(width) * height);
                for (auto& v : words.back()) v = random() & 0x3f3f3f00u;
                p.words = words.back().data();
            }
            in.pictures.push_back(p);
        };
        words.reserve(8);
        indices.reserve(12);
        for (int k = 0; k < 4; ++k) add(184 + k, 128, 128, true);
        for (int k = 0; k < 4; ++k) add(188 + k, 160, 128, true);
        for (int k = 0; k < 4; ++k) add(192 + k, 128, 128, false);
        for (int k = 0; k < 4; ++k) add(196 + k, 160, 128, false);
        add(126, 160, 1729, true);
        add(167, 256, 256, true);
        in.time = 140000000;
        in.show_length = 185000000;
        for (int t = 0; t < 11; ++t) {
            InspectedTrack track{true, t % 2 == 0, {"Background zoom", 1, 2, 196, 0, 5000000, "t 0.50"}, {}};
            in.tracks.push_back(track);
            in.script.push_back({t, 0, 5000000 + t * 1000000, t % 3});
        }
        in.effects = {"Background zoom", "Add", "Copy"};
        in.scenes = {{0, "Twirls"}, {135000000, "3D plane"}};
    }
};

bool overlaps(const ViewRect& a, const ViewRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool inside(const ViewRect& r, int width, int height) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= width && r.y + r.height <= height;
}

TEST(InspectorView, LayoutsKeepEveryPartInsideAndApart) {
    Fixture f;
    struct Size {
        int width, height, screen_scale;
    };
    for (const Size s : {Size{960, 720, 3}, Size{1280, 960, 4}, Size{1920, 1080, 4}, Size{2560, 1440, 6}}) {
        for (int chosen : {-1, 196, 126, 167}) {
            InspectorChoice choice;
            choice.picture = chosen;
            const InspectorLayout l = lay_out_inspector(s.width, s.height, s.screen_scale, f.in, choice);
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " choosing " + std::to_string(chosen));
            std::vector<ViewRect> parts = {l.text, l.strip, l.status};
            parts.push_back(chosen < 0 ? l.show : l.large);
            for (const PictureBox& b : l.boxes) {
                parts.push_back(b.image);
                parts.push_back(b.label);
            }
            ASSERT_EQ(l.boxes.size(), f.in.pictures.size());
            for (std::size_t i = 0; i < parts.size(); ++i) {
                EXPECT_TRUE(inside(parts[i], s.width, s.height)) << "part " << i;
                for (std::size_t j = i + 1; j < parts.size(); ++j) {
                    EXPECT_FALSE(overlaps(parts[i], parts[j])) << "parts " << i << " and " << j;
                }
            }
            if (chosen < 0) {
                EXPECT_GE(l.show_scale, 1);
                EXPECT_EQ(l.show.width, 320 * l.show_scale);
                EXPECT_EQ(l.show.height, 240 * l.show_scale);
                EXPECT_EQ(l.chosen, -1);
            } else {
                // Each pixel two view pixels wide for one tall, as on the
                // screen (to a view pixel where it is shown smaller); at most
                // at the screen's scale.
                const InspectedPicture& p = f.in.pictures[l.chosen];
                EXPECT_EQ(p.id, chosen);
                EXPECT_NEAR(l.large.width * p.height, 2 * p.width * l.large.height, 2 * p.width + p.height);
                EXPECT_LE(l.large.height, p.height * s.screen_scale);
            }
        }
    }
    // A 160x128 picture on a large view: exactly at the screen's scale.
    InspectorChoice choice;
    choice.picture = 196;
    const InspectorLayout l = lay_out_inspector(2560, 1440, 4, f.in, choice);
    EXPECT_EQ(l.large.width, 1280);
    EXPECT_EQ(l.large.height, 512);
}

TEST(InspectorView, ColoursAreTheScreensAndPointsFindTheirPixels) {
    Fixture f;
    // The present's own conversion, on every truecolor picture's pixels.
    std::vector<std::uint32_t> row(320);
    const InspectedPicture& screen = f.in.pictures[12];
    for (int y = 0; y < 128; ++y) {
        screen_row_c(row.data(), screen.words + y * 160);
        for (int x = 0; x < 160; ++x) ASSERT_EQ(shown_colour(screen, x, y), row[2 * x]) << x << "," << y;
    }
    // The browser's RGBA, whole and as thumbnails: each pixel the picture's
    // pixel under it.
    for (const auto& [width, height] : {std::pair{160, 128}, std::pair{144, 58}, std::pair{7, 3}}) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        shown_rgba(screen, width, height, rgba.data());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* c = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                ASSERT_EQ(static_cast<std::uint32_t>(c[0] << 16 | c[1] << 8 | c[2]),
                          shown_colour(screen, x * 160 / width, y * 128 / height));
                ASSERT_EQ(c[3], 255);
            }
        }
    }
    // A thumbnail's pixels: as many as it fills on screen, at most the picture's.
    int w = 0, h = 0;
    thumbnail_size(screen, 144, 64, &w, &h);
    EXPECT_EQ(w, 144);
    EXPECT_EQ(h, 57);
    thumbnail_size(screen, 432, 192, &w, &h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 128);
    thumbnail_size(f.in.pictures[16], 144, 64, &w, &h);  // 160x1729
    EXPECT_EQ(w, 11);
    EXPECT_EQ(h, 63);  // 1729 rows at 64 / 1729 of a row each, cut down

    std::vector<std::uint32_t> screen_pixels(320 * 240);
    for (std::size_t i = 0; i < screen_pixels.size(); ++i) screen_pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xffffff;
    for (int chosen : {-1, 196, 167, 126}) {
        InspectorChoice choice;
        choice.picture = chosen;
        const InspectorLayout l = lay_out_inspector(1280, 960, 4, f.in, choice);
        std::vector<std::uint32_t> view(1280 * 960, 0xdeadbeef);
        draw_inspector(reinterpret_cast<std::uint8_t*>(view.data()), 1280 * 4, l, f.in, choice, screen_pixels.data(), 1234);
        for (std::uint32_t v : view) ASSERT_EQ(v >> 24, 0u);  // every pixel drawn
        // Every view pixel of every picture shows the pixel the hit test
        // finds there.
        std::vector<std::pair<int, ViewRect>> shown;
        for (const PictureBox& b : l.boxes) shown.push_back({b.index, b.image});
        if (l.chosen >= 0) shown.push_back({l.chosen, l.large});
        for (const auto& [index, r] : shown) {
            for (int y = r.y; y < r.y + r.height; y += 3) {
                for (int x = r.x; x < r.x + r.width; x += 5) {
                    const PointedPixel at = inspector_pixel_at(l, f.in, x, y);
                    ASSERT_EQ(at.picture, index);
                    ASSERT_EQ(view[y * 1280 + x], shown_colour(f.in.pictures[index], at.x, at.y)) << x << "," << y;
                }
            }
        }
        for (const PictureBox& b : l.boxes) EXPECT_EQ(inspector_box_at(l, b.image.x, b.image.y), b.index);
        EXPECT_EQ(inspector_box_at(l, l.strip.x, l.strip.y), -1);
        // The screen beside the cues, at its whole scale.
        if (chosen < 0) {
            const int k = l.show_scale;
            for (int y = 0; y < 240; y += 7) {
                for (int x = 0; x < 320; x += 11) {
                    ASSERT_EQ(view[(l.show.y + y * k) * 1280 + l.show.x + x * k], screen_pixels[y * 320 + x]);
                }
            }
        }
    }
}

TEST(InspectorView, PixelCorners) {
    Fixture f;
    // Each picture's first and last pixel, through the large view's corners
    // (the tall one is shown smaller than a pixel a pixel: not all its
    // pixels can be pointed at).
    for (int chosen : {196, 167}) {
        InspectorChoice choice;
        choice.picture = chosen;
        const InspectorLayout l = lay_out_inspector(1280, 960, 4, f.in, choice);
        const InspectedPicture& p = f.in.pictures[l.chosen];
        PointedPixel first = inspector_pixel_at(l, f.in, l.large.x, l.large.y);
        PointedPixel last = inspector_pixel_at(l, f.in, l.large.x + l.large.width - 1, l.large.y + l.large.height - 1);
        EXPECT_EQ(first.x, 0);
        EXPECT_EQ(first.y, 0);
        EXPECT_EQ(last.x, p.width - 1);
        EXPECT_EQ(last.y, p.height - 1);
        EXPECT_EQ(inspector_pixel_at(l, f.in, l.large.x - 1, l.large.y).picture, -1);
    }
}

TEST(InspectorView, ReadOutsAndChoices) {
    std::uint32_t word = rgb18(12, 40, 63);
    std::uint8_t index = 143;
    std::vector<std::uint32_t> palette(256, 0);
    palette[143] = rgb18(63, 20, 0);
    const InspectedPicture truecolor{196, 1, 1, false, nullptr, &word, nullptr, PictureState::WRITTEN_NOW, true, ""};
    const InspectedPicture clut{188, 1, 1, true, &index, nullptr, palette.data(), PictureState::WRITTEN_NOW, true, ""};
    EXPECT_EQ(pixel_readout(truecolor, 0, 0), "196 (0, 0)  red 12 green 40 blue 63");
    EXPECT_EQ(pixel_readout(clut, 0, 0), "188 (0, 0)  index 143: red 63 green 20 blue 0");
    EXPECT_EQ(shown_colour(clut, 0, 0), 0xfc5000u);

    Fixture f;
    // From none to the first picture, on to the last and back to none.
    EXPECT_EQ(step_choice(f.in, -1, 1), 184);
    EXPECT_EQ(step_choice(f.in, -1, -1), 167);
    EXPECT_EQ(step_choice(f.in, 184, 1), 185);
    EXPECT_EQ(step_choice(f.in, 184, -1), -1);
    EXPECT_EQ(step_choice(f.in, 167, 1), -1);
    EXPECT_EQ(inspector_seconds(136800000), "136.80");
}

TEST(InspectorView, TheStripFindsItsCues) {
    Fixture f;
    const InspectorLayout l = lay_out_inspector(1280, 960, 4, f.in, InspectorChoice());
    const int row = l.strip.height / 11;
    // Track 4's cue runs 0 to 9 s of 185.
    const int y = l.strip.y + 4 * row + row / 2;
    EXPECT_EQ(inspector_cue_at(l, f.in, l.strip.x + 1, y), 4);
    EXPECT_EQ(inspector_cue_at(l, f.in, l.strip.x + l.strip.width * 8 / 185, y), 4);
    EXPECT_EQ(inspector_cue_at(l, f.in, l.strip.x + l.strip.width * 10 / 185, y), -1);
    EXPECT_EQ(inspector_cue_at(l, f.in, l.strip.x - 2, y), -1);
}

}  // namespace
