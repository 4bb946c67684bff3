// The border image: 320 x 200 pixels of big-endian 0RGB words (256,000 bytes).
#pragma once

#include <cstdint>
#include <vector>

constexpr int BORDER_WIDTH = 320;
constexpr int BORDER_HEIGHT = 200;

std::vector<std::uint8_t> make_border();
