// Creation and release of Bitmap records and their buffers.
#include "pictures/bitmap.h"

#include <cstdlib>

#include "core/fatal.h"

Bitmap* create_bitmap(std::int32_t width, std::int32_t height, std::int32_t depth) {
    Bitmap* b = alloc_records<Bitmap>();
    b->width = width;
    b->height = height;
    b->depth = depth;
    std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (depth == DEPTH_TRUECOLOR) {
        b->pixels = alloc_or_die(count * 4);
        b->palette = nullptr;
        b->base_palette = nullptr;
    } else {
        b->pixels = alloc_or_die(count);
        b->palette = alloc_records<std::uint32_t>(256);
        b->base_palette = alloc_records<std::uint32_t>(256);
    }
    return b;
}

void release_bitmap(Bitmap* b) {
    if (b->depth != DEPTH_TRUECOLOR) {
        std::free(b->palette);
        std::free(b->base_palette);
    }
    std::free(b->pixels);
    std::free(b);
}
