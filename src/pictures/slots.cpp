// The picture slot table: work pictures created at start-up, file pictures
// loaded on first use, everything released at shutdown. Module-wide: the
// table, the file name look-up, and a fingerprint of each file picture's
// pixels as loaded, so a reset reads again only what an effect has changed.
#include "pictures/slots.h"

#include <cstdio>
#include <cstring>

#include "core/fatal.h"
#include "pictures/bitmap.h"
#include "pictures/pcx.h"

Bitmap* picture_slots[PICTURE_SLOTS] = {};

namespace {

PictureFileName file_name_of = nullptr;
std::uint64_t loaded_fingerprint[FILE_PICTURES];

// FNV-1a over the pixel bytes: cheap, and any change an effect makes to a
// picture shows.
std::uint64_t fingerprint(const Bitmap* b) {
    const auto* p = static_cast<const std::uint8_t*>(b->pixels);
    std::size_t n = static_cast<std::size_t>(b->width) * static_cast<std::size_t>(b->height);
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

Bitmap* load_file_picture(PictureId id) {
    if (file_name_of == nullptr) fatal_error("get_picture: no picture file table");
    Bitmap* b = load_pcx(file_name_of(id));
    loaded_fingerprint[id] = fingerprint(b);
    return b;
}

std::size_t pixel_bytes(const Bitmap* b) {
    std::size_t n = static_cast<std::size_t>(b->width) * static_cast<std::size_t>(b->height);
    return b->depth == DEPTH_TRUECOLOR ? n * 4 : n;
}

}  // namespace

Bitmap* get_picture(PictureId id) {
    if (id == NO_PICTURE) return nullptr;
    if (id < 0 || id >= PICTURE_SLOTS) {
        char message[64];
        std::snprintf(message, sizeof message, "get_picture: no picture with id %d", static_cast<int>(id));
        fatal_error(message);
    }
    if (picture_slots[id] != nullptr) return picture_slots[id];
    if (id >= FILE_PICTURES) {
        // 169..183 have neither a file nor a work picture.
        char message[64];
        std::snprintf(message, sizeof message, "get_picture: picture %d has no content", static_cast<int>(id));
        fatal_error(message);
    }
    picture_slots[id] = load_file_picture(id);
    return picture_slots[id];
}

void init_pictures(TrackList tracks, PictureFileName file_name) {
    file_name_of = file_name;
    for (int i = 0; i < WORK_PICTURES_PER_KIND; ++i) {
        picture_slots[CLUT_128_PICTURES + i] = create_bitmap(128, 128, DEPTH_CLUT);
        picture_slots[CLUT_160_PICTURES + i] = create_bitmap(160, 128, DEPTH_CLUT);
        picture_slots[TRUECOLOR_128_PICTURES + i] = create_bitmap(128, 128, DEPTH_TRUECOLOR);
        picture_slots[TRUECOLOR_160_PICTURES + i] = create_bitmap(160, 128, DEPTH_TRUECOLOR);
    }
    reset_pictures();

    // The cursors are only read here, so every track still starts at its
    // first entry for the player.
    for (int t = 0; t < MAX_TRACKS && tracks[t] != nullptr; ++t) {
        for (const TimelineEntry* e = tracks[t]; e->init_time != END_OF_TRACK; ++e) {
            if (e->src1 != NO_PICTURE) get_picture(e->src1);
            if (e->src2 != NO_PICTURE) get_picture(e->src2);
        }
    }
}

void reset_pictures() {
    for (PictureId id = 0; id < PICTURE_SLOTS; ++id) {
        Bitmap* b = picture_slots[id];
        if (b == nullptr) continue;
        if (id >= FILE_PICTURES) {
            // Work pictures start cleared, so nothing depends on what memory held.
            std::memset(b->pixels, 0, pixel_bytes(b));
            if (b->depth != DEPTH_TRUECOLOR) {
                std::memset(b->palette, 0, 1024);
                std::memset(b->base_palette, 0, 1024);
            }
            continue;
        }
        if (fingerprint(b) != loaded_fingerprint[id]) {
            release_bitmap(b);
            picture_slots[id] = load_file_picture(id);
            continue;
        }
        std::memcpy(b->palette, b->base_palette, 1024);
    }
}

void use_picture_files(PictureFileName file_name) { file_name_of = file_name; }

void set_file_picture(PictureId id, Bitmap* picture) {
    if (id < 0 || id >= FILE_PICTURES) return;
    if (picture_slots[id] != nullptr) release_bitmap(picture_slots[id]);
    picture_slots[id] = picture;
    if (picture != nullptr) loaded_fingerprint[id] = fingerprint(picture);
}

void release_pictures() {
    for (Bitmap*& slot : picture_slots) {
        if (slot != nullptr) {
            release_bitmap(slot);
            slot = nullptr;
        }
    }
}
