// libFuzzer target for the PCX decoder (built with -DSIXBIT_FUZZ=ON by clang,
// run by scripts/fuzz.sh). Each input is a whole file in memory. The decoder
// reports a malformed file by returning its fault rather than through
// fatal_error, so a bad input ends here and the run goes on to the next one.
//
// Besides what the sanitizers catch, an input fails when the decoder breaks its
// own contract: a picture and no fault or a fault and no picture, a fault that
// is none of the reader's messages, or a picture other than the header's size.
#include <cstdint>
#include <cstring>

#include "pictures/bitmap.h"
#include "pictures/pcx.h"

namespace {

const char* const FAULTS[] = {
    "PCX header truncated:",         "PCX picture size out of range:", "PCX pixel data truncated:",
    "PCX run past end of picture:", "PCX palette missing:",           "PCX palette truncated:",
};

bool known_fault(const char* fault) {
    for (const char* f : FAULTS) {
        if (std::strcmp(fault, f) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PcxDecoded decoded = decode_pcx(data, size);
    if (decoded.fault != nullptr) {
        if (decoded.picture != nullptr || !known_fault(decoded.fault)) __builtin_trap();
        return 0;
    }
    Bitmap* b = decoded.picture;
    if (b == nullptr || b->depth != DEPTH_CLUT || b->width != (data[8] | (data[9] << 8)) + 1 ||
        b->height != (data[10] | (data[11] << 8)) + 1) {
        __builtin_trap();
    }
    release_bitmap(b);
    return 0;
}
