// PCX output: version 5, run-length coded, 8 bits per pixel, one plane, with
// the 256-colour palette behind the 0x0C marker.
#pragma once

#include <string>
#include <vector>

#include "common.h"

// The whole file as bytes.
std::vector<std::uint8_t> encode_pcx(const IndexedPicture& picture);
// Writes the file; false when it cannot be written.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
