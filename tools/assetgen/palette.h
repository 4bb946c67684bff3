// Palettes for the procedural pictures: gradients through colour stops,
// cosine palettes, and themed choices drawn from a seeded generator.
#pragma once

#include <vector>

#include "common.h"

Colour hsv(double hue, double saturation, double value);  // hue in turns
Colour shift_hue(Colour colour, double turns);
double hue_of(Colour colour);  // in turns; 0 for greys

// Evenly spaced stops; a cyclic gradient runs from the last stop back to the first.
Palette gradient_palette(const std::vector<Colour>& stops, bool cyclic);
// a + b cos(2 pi (c t + d)) per component; cyclic when every c is an integer.
Palette cosine_palette(Colour a, Colour b, Colour c, Colour d);

// A palette for a background: dark to bright with character. `cyclic`
// asks for one whose last entry runs smoothly into its first.
Palette background_palette(Random& random, bool cyclic);
// A palette for a warp map that is added onto the screen: black at index 0,
// rising through a colour to a bright top.
Palette map_palette(Random& random);
// The fire palette: black, deep red, orange, yellow, white at 255.
Palette fire_palette();
