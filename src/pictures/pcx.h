// Reader for the 8-bit run-length PCX pictures of the show: a decoder for a
// whole file held in memory, and the loader that reads a file into it.
#pragma once

#include <cstddef>
#include <cstdint>

struct Bitmap;

// What decode_pcx made of a file: a picture, or the fault that stopped it.
struct PcxDecoded {
    Bitmap* picture;    // a new depth-8 Bitmap with 6-bit palettes, or null
    const char* fault;  // null, or the start of the error message, e.g. "PCX header truncated:"
};

// Decodes a whole PCX file of `size` bytes. A malformed file gives a fault and
// no picture, and nothing is left allocated; the messages end in a colon so
// the caller can append the file's name.
PcxDecoded decode_pcx(const std::uint8_t* bytes, std::size_t size);

// Reads the file and decodes it: a picture, or the fault ("File not found:"
// when it cannot be opened, "Not a regular file:", or a decoder's fault). No
// more of the file is read than the picture its header claims can use.
PcxDecoded read_pcx_file(const char* file_name);

// read_pcx_file, ending through fatal_error with the fault and the file's name.
Bitmap* load_pcx(const char* file_name);
