// The picture slot table: work pictures created at start-up, file pictures
// loaded on first use, everything released at shutdown.
#include "pictures/slots.h"

#include <cstdio>

#include "core/fatal.h"
#include "core/player.h"
#include "pictures/bitmap.h"
#include "pictures/pcx.h"
#include "script/picture_files.h"

Bitmap* picture_slots[PICTURE_SLOTS] = {};

Bitmap* get_picture(PictureId id) {
    if (id == NO_PICTURE) return nullptr;
    if (id < 0 || id >= PICTURE_SLOTS) {
        char message[64];
        std::snprintf(message, sizeof message, "get_picture: no picture with id %d", id);
        fatal_error(message);
    }
    if (picture_slots[id] != nullptr) return picture_slots[id];
    if (id >= FILE_PICTURES) {
        // 169..183 have neither a file nor a work picture.
        char message[64];
        std::snprintf(message, sizeof message, "get_picture: picture %d has no content", id);
        fatal_error(message);
    }
    picture_slots[id] = load_pcx(picture_file(id));
    return picture_slots[id];
}

void init_pictures() {
    // Walk a private copy of the cursors so the player still starts each track
    // at its first entry.
    TimelineEntry* cursors[MAX_TRACKS + 1] = {};
    for (int i = 0; i < MAX_TRACKS && track_list != nullptr && track_list[i] != nullptr; ++i) {
        cursors[i] = track_list[i];
    }

    for (int i = 0; i < 4; ++i) {
        picture_slots[184 + i] = create_bitmap(128, 128, DEPTH_CLUT);
        picture_slots[188 + i] = create_bitmap(160, 128, DEPTH_CLUT);
        picture_slots[192 + i] = create_bitmap(128, 128, DEPTH_TRUECOLOR);
        picture_slots[196 + i] = create_bitmap(160, 128, DEPTH_TRUECOLOR);
    }

    for (int t = 0; cursors[t] != nullptr; ++t) {
        for (const TimelineEntry* e = cursors[t]; e->init_time != END_OF_TRACK; ++e) {
            if (e->src1 != NO_PICTURE) get_picture(e->src1);
            if (e->src2 != NO_PICTURE) get_picture(e->src2);
        }
    }
}

void release_pictures() {
    for (Bitmap*& slot : picture_slots) {
        if (slot != nullptr) {
            release_bitmap(slot);
            slot = nullptr;
        }
    }
}
