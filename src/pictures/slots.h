// The picture slot table: 200 Bitmap pointers indexed by PictureId.
#pragma once

#include <cstdint>

struct Bitmap;

using PictureId = std::int32_t;

constexpr PictureId NO_PICTURE = -1;
constexpr PictureId PICTURE_SLOTS = 200;
constexpr PictureId FILE_PICTURES = 169;      // ids 0..168 come from PCX files
constexpr PictureId FIRST_WORK_PICTURE = 184;
constexpr PictureId SCREEN_PICTURE = 196;

// The table itself; all null at process start.
extern Bitmap* picture_slots[PICTURE_SLOTS];

// Null for -1; loads a file picture on first use. Ids with neither file nor
// work picture end through fatal_error.
Bitmap* get_picture(PictureId id);
// Creates the sixteen work pictures and loads every source of the script.
void init_pictures();
// Releases every filled slot in id order and empties the table.
void release_pictures();
