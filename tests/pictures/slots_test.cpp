// The picture slot table: work pictures, preloading and look-ups.
#include <string>

#include "pictures/slots.h"
#include "support/test_support.h"

namespace {

// Stub effect callbacks that do nothing, so each track entry carries callbacks while the tests
// look only at the pictures it names.
EffectState no_init(void*, Bitmap*, Bitmap*, std::int32_t) { return 1; }
void no_render(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}
void no_done(EffectState) {}
// The two files the fixtures name.
const char* fixture_file(PictureId id) { return id == 109 ? "gfx/black.pcx" : id == 127 ? "gfx/dead2.pcx" : "gfx/none.pcx"; }

// Ends a track; its picture ids are all -1, so it names no picture to load.
constexpr TimelineEntry END = {END_OF_TRACK, 0, 0, nullptr, nullptr, nullptr, -1, -1, -1, nullptr, 0};

TEST(Slots, WorkPicturesAndPreloadingOfSources) {
    std::string dir = scratch_dir("slots");
    run_command("mkdir -p " + dir + "/gfx");
    write_test_pcx(dir + "/gfx/black.pcx", 128, 128, 0);
    write_test_pcx(dir + "/gfx/dead2.pcx", 160, 128, 7);
    // init_pictures reads the files by relative paths such as gfx/black.pcx, so the working
    // directory must hold the scratch gfx folder first.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Picture 109 is named twice and as both sources: loaded once, shared.
    TimelineEntry track[] = {
        {0, 0, 1, no_init, no_render, no_done, 109, 109, 190, nullptr, 0},
        {0, 1, 2, no_init, no_render, no_done, 127, -1, 5, nullptr, 0},
        END,
    };
    TimelineEntry* list[] = {track, nullptr};
    init_pictures(list, fixture_file);

    struct Work {
        int id, width, height, depth;
    };
    // The first and last id of each block of four work pictures: 184 to 187 and 188 to 191 are
    // paletted, 192 to 199 are depth 18 without a palette.
    for (Work w : {Work{184, 128, 128, 8}, Work{188, 160, 128, 8}, Work{192, 128, 128, 18}, Work{196, 160, 128, 18},
                   Work{187, 128, 128, 8}, Work{191, 160, 128, 8}, Work{195, 128, 128, 18}, Work{199, 160, 128, 18}}) {
        Bitmap* b = picture_slots[w.id];
        ASSERT_NE(b, nullptr) << w.id;
        EXPECT_EQ(b->width, w.width);
        EXPECT_EQ(b->height, w.height);
        EXPECT_EQ(b->depth, w.depth);
        EXPECT_EQ(b->palette == nullptr, w.depth == 18);
    }
    EXPECT_NE(picture_slots[109], nullptr);
    EXPECT_NE(picture_slots[127], nullptr);
    // Slot 190, the first entry's destination, is likewise left empty; only source ids are loaded.
    EXPECT_EQ(picture_slots[5], nullptr);  // destinations are not preloaded
    EXPECT_EQ(list[0], track);             // the player's cursors are untouched
    EXPECT_EQ(get_picture(109), picture_slots[109]);
    // An id of -1 gives no picture, while other ids outside the table are fatal, as the last test
    // shows.
    EXPECT_EQ(get_picture(-1), nullptr);

    // A palette change persists; base_palette keeps the loaded colours.
    Bitmap* b = get_picture(109);
    // Kept to show that a palette write leaves base_palette as loaded.
    std::uint32_t loaded = b->base_palette[3];
    b->palette[3] = rgb18(1, 2, 3);
    EXPECT_EQ(get_picture(109)->palette[3], rgb18(1, 2, 3));
    EXPECT_EQ(get_picture(109)->base_palette[3], loaded);

    release_pictures();
    for (Bitmap* slot : picture_slots) EXPECT_EQ(slot, nullptr);
}

TEST(Slots, ResetRestoresWhatEffectsChangedAndReadsAgainOnlyChangedPictures) {
    std::string dir = scratch_dir("slots-reset");
    run_command("mkdir -p " + dir + "/gfx");
    write_test_pcx(dir + "/gfx/black.pcx", 128, 128, 3);
    write_test_pcx(dir + "/gfx/dead2.pcx", 160, 128, 7);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Both pictures are sources and 196 is the destination, a depth-18 work picture read below
    // through pixels32.
    TimelineEntry track[] = {{0, 0, 1, no_init, no_render, no_done, 109, 127, 196, nullptr, 0}, END};
    TimelineEntry* list[] = {track, nullptr};
    init_pictures(list, fixture_file);
    // Work pictures start cleared.
    for (int i = 0; i < 160 * 128; ++i) ASSERT_EQ(pixels32(picture_slots[196])[i], 0u);

    Bitmap* untouched = picture_slots[127];
    Bitmap* painted = picture_slots[109];
    // Only 109's pixels change, so it is the one picture reset_pictures must read again from its
    // file.
    pixels8(painted)[5] = 200;                 // an effect animating a picture in place
    painted->palette[3] = rgb18(9, 9, 9);      // and one fading its palette
    untouched->palette[7] = rgb18(1, 1, 1);
    pixels32(picture_slots[196])[0] = 0x3f3f3f00u;

    reset_pictures();
    EXPECT_EQ(picture_slots[127], untouched);  // unchanged pixels: not read again
    EXPECT_EQ(untouched->palette[7], untouched->base_palette[7]);
    // Read through the slot, not through painted, since reading again may put a new Bitmap in slot
    // 109; the file's fill value 3 shows the reload.
    EXPECT_EQ(pixels8(picture_slots[109])[5], 3);
    EXPECT_EQ(picture_slots[109]->palette[3], picture_slots[109]->base_palette[3]);
    // Work pictures are cleared again on reset.
    EXPECT_EQ(pixels32(picture_slots[196])[0], 0u);
    release_pictures();
}

TEST(Slots, IdsWithoutContentAreFatal) {
    struct Case {
        int id;
        const char* message;
    };
    // Ids 169 and 183 lie in the table but hold nothing; 200 and -2 lie outside it, each with its
    // own message.
    for (Case c : {Case{169, "get_picture: picture 169 has no content"},
                   Case{183, "get_picture: picture 183 has no content"},
                   Case{200, "get_picture: no picture with id 200"}, Case{-2, "get_picture: no picture with id -2"}}) {
        EXPECT_FATAL(get_picture(c.id), c.message);
    }
}

}  // namespace
