// PCX reader: the picture size from the header, the run-length coded pixel
// stream from offset 128, then the marker byte and the 768-byte palette right
// behind the pixels. Components are reduced to 6 bits.
//
// The decoder works on the whole file in memory and bounds every read and
// write: a file that ends early, a run that would overflow the picture, or an
// absurd size gives a fault, so no file can make it touch memory it does not
// own. A file too short for the picture it claims is refused before the
// picture is allocated. The reader takes no more of the file than the
// picture it claims can use; the loader turns a fault into fatal_error naming
// the file.
#include "pictures/pcx.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/data_file.h"
#include "core/fatal.h"
#include "pictures/bitmap.h"

namespace {

constexpr std::size_t PIXEL_DATA_OFFSET = 128;
constexpr std::size_t PALETTE_BYTES = 768;
constexpr std::int32_t MAX_SIDE = 8192;
constexpr std::size_t LONGEST_RUN = 63;

// The fewest bytes that code `pixels` pixels: a run pair for every 63, then a
// single literal byte for one pixel left over, or one more pair for 2 to 62.
constexpr std::size_t shortest_pixel_stream(std::size_t pixels) {
    std::size_t left = pixels % LONGEST_RUN;
    return 2 * (pixels / LONGEST_RUN) + (left < 2 ? left : 2);
}

// The fewest bytes of a well-formed file holding `pixels` pixels.
constexpr std::size_t shortest_file(std::size_t pixels) {
    return PIXEL_DATA_OFFSET + shortest_pixel_stream(pixels) + 1 + PALETTE_BYTES;
}

// Runs the pixel stream from `at` until `total` pixels are coded, storing them
// in `pixels`, or only looking for the fault when `pixels` is null. Returns
// the fault or null; `at` ends just behind the stream. A run of count 0
// consumes its value and writes nothing.
const char* run_pixel_stream(const std::uint8_t* bytes, std::size_t size, std::size_t& at, std::uint8_t* pixels,
                             std::size_t total) {
    std::size_t n = 0;
    while (n < total) {
        if (at == size) return "PCX pixel data truncated:";
        std::uint8_t c = bytes[at++];
        if ((c & 0xC0) != 0xC0) {
            if (pixels != nullptr) pixels[n] = c;
            ++n;
            continue;
        }
        if (at == size) return "PCX pixel data truncated:";
        std::uint8_t value = bytes[at++];
        std::size_t count = c & 0x3F;
        if (count > total - n) return "PCX run past end of picture:";
        if (pixels != nullptr) std::memset(pixels + n, value, count);
        n += count;
    }
    return nullptr;
}

// The fault of what follows the pixel stream at `at`, or null: the marker
// byte (12 in a sound file, not checked) and the whole palette.
const char* palette_fault(std::size_t size, std::size_t at) {
    if (at == size) return "PCX palette missing:";
    if (size - at - 1 < PALETTE_BYTES) return "PCX palette truncated:";
    return nullptr;
}

[[noreturn]] void pcx_error(const char* what, const char* file_name) {
    std::string message = std::string(what) + file_name;
    fatal_error(message.c_str());
}

}  // namespace

PcxDecoded decode_pcx(const std::uint8_t* bytes, std::size_t size) {
    if (size < PIXEL_DATA_OFFSET) return {nullptr, "PCX header truncated:"};
    std::int32_t width = (bytes[8] | (bytes[9] << 8)) + 1;
    std::int32_t height = (bytes[10] | (bytes[11] << 8)) + 1;
    if (width > MAX_SIDE || height > MAX_SIDE) return {nullptr, "PCX picture size out of range:"};
    const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);

    std::size_t at = PIXEL_DATA_OFFSET;
    if (size < shortest_file(total)) {
        // Malformed whatever the bytes are: find which fault without the picture.
        const char* fault = run_pixel_stream(bytes, size, at, nullptr, total);
        return {nullptr, fault != nullptr ? fault : palette_fault(size, at)};
    }

    Bitmap* b = create_bitmap(width, height, DEPTH_CLUT);
    const char* fault = run_pixel_stream(bytes, size, at, pixels8(b), total);
    if (fault == nullptr) fault = palette_fault(size, at);
    if (fault != nullptr) {
        release_bitmap(b);
        return {nullptr, fault};
    }
    const std::uint8_t* rgb = bytes + at + 1;
    for (int i = 0; i < 256; ++i) {
        std::uint32_t entry = rgb18((rgb[3 * i] >> 2) & 0x3f, (rgb[3 * i + 1] >> 2) & 0x3f,
                                    (rgb[3 * i + 2] >> 2) & 0x3f);
        b->palette[i] = entry;
        b->base_palette[i] = entry;
    }
    return {b, nullptr};
}

PcxDecoded read_pcx_file(const char* file_name) {
    DataFile file;
    DataFileStatus status = open_data_file(file_name, &file);
    if (status != DATA_FILE_OPEN) return {nullptr, data_file_fault(status)};

    // The header first: it says how much more can belong to the picture. A
    // pixel takes two bytes of the stream at most in a well-made file (a run
    // of one), then come the marker and the palette; whatever lies beyond is
    // never read, so a huge file in a picture's place costs no more than the
    // picture. A read that ends early leaves the decoder a shorter file,
    // which it reports as truncated; so is a file whose stream runs longer
    // (empty runs), though the decoder would take it from memory.
    std::uint8_t header[PIXEL_DATA_OFFSET] = {};
    std::size_t got = read_data_file(&file, header, sizeof header);
    std::size_t wanted = got;
    std::size_t width = (header[8] | (header[9] << 8)) + 1u;
    std::size_t height = (header[10] | (header[11] << 8)) + 1u;
    // A size out of range is the decoder's fault to report; it needs the
    // header alone.
    if (got == sizeof header && width <= static_cast<std::size_t>(MAX_SIDE) && height <= static_cast<std::size_t>(MAX_SIDE)) {
        wanted = PIXEL_DATA_OFFSET + 2 * width * height + 1 + PALETTE_BYTES;
        if (wanted > file.size) wanted = file.size;
        if (wanted < got) wanted = got;
    }
    auto* bytes = static_cast<std::uint8_t*>(alloc_or_die(wanted));
    std::memcpy(bytes, header, got);
    if (wanted > got) got += read_data_file(&file, bytes + got, wanted - got);
    close_data_file(&file);

    PcxDecoded decoded = decode_pcx(bytes, got);
    std::free(bytes);
    return decoded;
}

Bitmap* load_pcx(const char* file_name) {
    PcxDecoded decoded = read_pcx_file(file_name);
    if (decoded.fault != nullptr) pcx_error(decoded.fault, file_name);
    return decoded.picture;
}
