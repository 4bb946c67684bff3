// The picture slot table: 200 Bitmap pointers indexed by PictureId. File
// pictures come from the picture file table the show hands in; the sixteen
// work pictures are made at start-up.
#pragma once

#include <cstdint>

#include "core/effect.h"

struct Bitmap;

using PictureId = std::int32_t;

constexpr PictureId NO_PICTURE = -1;
constexpr PictureId PICTURE_SLOTS = 200;
constexpr PictureId FILE_PICTURES = 169;  // ids 0..168 come from PCX files

// The work pictures, four of each kind.
constexpr PictureId CLUT_128_PICTURES = 184;       // 128x128, depth 8
constexpr PictureId CLUT_160_PICTURES = 188;       // 160x128, depth 8
constexpr PictureId TRUECOLOR_128_PICTURES = 192;  // 128x128, depth 18
constexpr PictureId TRUECOLOR_160_PICTURES = 196;  // 160x128, depth 18
constexpr int WORK_PICTURES_PER_KIND = 4;
// The one the display shows every frame.
constexpr PictureId SCREEN_PICTURE = TRUECOLOR_160_PICTURES;

// The file name of a file picture id (0..168).
using PictureFileName = const char* (*)(PictureId id);

// The table itself; all null at process start.
extern Bitmap* picture_slots[PICTURE_SLOTS];

// Null for -1; loads a file picture on first use. Ids with neither file nor
// work picture end through fatal_error.
Bitmap* get_picture(PictureId id);
// Creates the sixteen work pictures, cleared, and loads every source that an
// entry of `tracks` names, with file names from `file_name`.
void init_pictures(TrackList tracks, PictureFileName file_name);
// Puts every picture back to what it was after init_pictures: work pictures
// cleared, working palettes restored from the loaded ones, and file pictures
// whose pixels an effect changed read again.
void reset_pictures();
// Releases every filled slot in id order and empties the table.
void release_pictures();

// For a show whose picture files change while it plays (a script read
// again): the file name table from now on, and a file picture put in its
// slot (what the slot held is released; null leaves it empty), taken as
// loaded, as a first use would.
void use_picture_files(PictureFileName file_name);
void set_file_picture(PictureId id, Bitmap* picture);
