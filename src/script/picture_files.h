// Which PCX file holds each file picture.
#pragma once

#include "pictures/slots.h"

// The path of file picture `id` (0..168), relative to the working directory.
const char* picture_file(PictureId id);
