// Creation and release of Bitmap records and their buffers.
#include "pictures/bitmap.h"

#include <cstdlib>

#include "core/fatal.h"

namespace {

// A zero-filled block, or the end through fatal_error like alloc_or_die. An
// effect may read a work picture before anything has drawn there (a late
// --start catches up past the entry that would have), and the frames must not
// depend on what the memory held before.
void* alloc_cleared(std::size_t size) {
    void* block = std::calloc(size == 0 ? 1 : size, 1);
    if (block == nullptr) fatal_error("Memory allocation error");
    return block;
}

}  // namespace

Bitmap* create_bitmap(std::int32_t width, std::int32_t height, std::int32_t depth) {
    Bitmap* b = alloc_records<Bitmap>();
    b->width = width;
    b->height = height;
    b->depth = depth;
    std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (depth == DEPTH_TRUECOLOR) {
        b->pixels = alloc_cleared(count * 4);
        b->palette = nullptr;
        b->base_palette = nullptr;
    } else {
        b->pixels = alloc_cleared(count);
        b->palette = static_cast<std::uint32_t*>(alloc_cleared(256 * sizeof(std::uint32_t)));
        b->base_palette = static_cast<std::uint32_t*>(alloc_cleared(256 * sizeof(std::uint32_t)));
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
