// Reduction of an RGB canvas to a 256-colour palette picture (median cut in
// the show's own 6-bit colour space). Entry 0 is always pure black, so black
// areas stay exactly black when a picture is added onto the screen.
#pragma once

#include "common.h"

IndexedPicture quantize(const Canvas& canvas);
