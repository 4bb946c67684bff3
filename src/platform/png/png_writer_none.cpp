// Builds without libpng: screenshots are not written.
#include "platform/png/png_writer.h"

#include <cstdio>

bool write_png(const char* path, const std::uint32_t*, int, int) {
    std::fprintf(stderr, "sixbit: this build has no PNG support; %s not written\n", path);
    return false;
}
