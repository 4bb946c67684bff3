// Procedural patterns over the unit tile. Every pattern is periodic with
// period 1 in x and in y (integer frequencies, wrapped lattices and cells),
// so a picture made from one tiles without a seam at any size.
#pragma once

#include <functional>

#include "common.h"

enum PatternFamily {
    PATTERN_PLASMA,
    PATTERN_RINGS,
    PATTERN_CLOUDS,
    PATTERN_MARBLE,
    PATTERN_WOOD,
    PATTERN_CELLS,
    PATTERN_CRACKLE,
    PATTERN_TRUCHET,
    PATTERN_CHECKER,
    PATTERN_WEAVE,
    PATTERN_SCALES,
    PATTERN_DIAMONDS,
    PATTERN_DOTS,
    PATTERN_STRIPES,
    PATTERN_BLOBS,
    PATTERN_MAZE,
    PATTERN_ROSETTE,
    PATTERN_BRICKS,
    PATTERN_CHEVRONS,
    PATTERN_HEXAGONS,
    PATTERN_FAMILIES
};

const char* pattern_name(int family);

// A field over the unit tile. `wraps` says that its values already run over
// [0, 1) as a cycle and are meant for a cyclic palette.
struct Pattern {
    std::function<double(double, double)> value;
    bool wraps = false;
};

// `size` is the picture side in pixels (for anti-aliased edges); `detail`
// scales the number of features (1 for a 128 tile, about 2 for 256).
Pattern make_pattern(int family, Random& random, int size, int detail);

// Samples the field at every pixel. Non-wrapping fields are stretched to fill
// 0..1 (between their 0.5% and 99.5% quantiles).
std::vector<double> sample_pattern(const Pattern& pattern, int size);

// Periodic gradient noise and its fractal sum; x, y in tile units.
double tile_noise(double x, double y, int period, std::uint32_t seed);
double tile_fbm(double x, double y, int period, int octaves, std::uint32_t seed);
