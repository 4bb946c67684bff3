// Median cut over the distinct 6-bit colours of a canvas, weighted by how
// often each occurs, then a nearest-colour look-up cached per distinct colour.
#include "quantize.h"

#include <algorithm>

namespace {

constexpr int KEYS = 1 << 18;

// Clamps to 0..1 and rounds to the nearest of 64 levels: 0.5 gives 31.5, which lround takes to 32.
int component6(float v) { return static_cast<int>(std::lround(clamp01(v) * 63.0)); }

int channel(std::uint32_t key, int axis) { return static_cast<int>((key >> (12 - 6 * axis)) & 63); }

// A run [begin, end) of the colour list, the pixel count it covers, and the axis and unweighted
// span along which it would be split.
struct Box {
    std::size_t begin, end;  // range of the sorted colour list
    std::uint64_t weight;
    int longest_axis;
    int extent;
};

// Finds each channel's minimum and maximum and the summed count in one pass. A red span of 10
// scores 30 and a green span of 8 scores 32, so green is chosen; ties keep the earlier axis
// because the test is strict.
Box measure(const std::vector<std::uint32_t>& colours, const std::vector<std::uint32_t>& counts,
            std::size_t begin, std::size_t end) {
    int lo[3] = {63, 63, 63}, hi[3] = {0, 0, 0};
    std::uint64_t weight = 0;
    for (std::size_t i = begin; i < end; ++i) {
        for (int a = 0; a < 3; ++a) {
            int c = channel(colours[i], a);
            lo[a] = std::min(lo[a], c);
            hi[a] = std::max(hi[a], c);
        }
        weight += counts[colours[i]];
    }
    // Green differences show most, blue least: weigh the extents like that.
    static constexpr int AXIS_WEIGHT[3] = {3, 4, 2};
    int axis = 0, best = -1;
    for (int a = 0; a < 3; ++a) {
        int e = (hi[a] - lo[a]) * AXIS_WEIGHT[a];
        if (e > best) best = e, axis = a;
    }
    return Box{begin, end, weight, axis, hi[axis] - lo[axis]};
}

}  // namespace

IndexedPicture quantize(const Canvas& canvas) {
    IndexedPicture out = make_indexed(canvas.width, canvas.height);
    // The two key-indexed tables are kept between calls (one pair per thread)
    // and cleaned up after use, key by key, which is much cheaper than
    // clearing them whole.
    thread_local std::vector<std::uint32_t> counts(KEYS, 0);
    // Holds the palette index already chosen for a key, or -1 while none is.
    thread_local std::vector<std::int16_t> nearest(KEYS, -1);
    std::vector<std::uint32_t> keys(canvas.pixels.size());
    for (std::size_t i = 0; i < canvas.pixels.size(); ++i) {
        const Colour& c = canvas.pixels[i];
        std::uint32_t key = static_cast<std::uint32_t>(component6(c.r) << 12 | component6(c.g) << 6 | component6(c.b));
        keys[i] = key;
        ++counts[key];
    }
    std::vector<std::uint32_t> colours;
    // Key 0, pure black, stays out of the cut; it gets palette entry 0 below, leaving entries
    // 1..255 for the other colours.
    for (std::uint32_t k = 1; k < KEYS; ++k)
        if (counts[k] != 0) colours.push_back(k);

    std::vector<Box> boxes;
    if (!colours.empty()) boxes.push_back(measure(colours, counts, 0, colours.size()));
    // Each split adds one box, so at most 255 boxes fill entries 1..255. The loop stops early when
    // no box has two colours that differ on its axis.
    while (boxes.size() < 255) {
        // Split the box that carries the most weight times extent.
        int pick = -1;
        double best = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin < 2 || boxes[i].extent == 0) continue;
            double score = static_cast<double>(boxes[i].weight) * boxes[i].extent;
            if (score > best) best = score, pick = static_cast<int>(i);
        }
        if (pick < 0) break;
        Box box = boxes[pick];
        int axis = box.longest_axis;
        // Only this box's range is reordered, so other boxes keep their runs. The whole key breaks
        // ties, so the resulting order does not depend on the earlier arrangement.
        std::sort(colours.begin() + box.begin, colours.begin() + box.end, [axis](std::uint32_t a, std::uint32_t b) {
            int ca = channel(a, axis), cb = channel(b, axis);
            return ca != cb ? ca < cb : a < b;
        });
        std::uint64_t half = box.weight / 2, running = 0;
        // Adds counts until half the weight lies left of the split, never moving the last colour
        // left. With counts 5, 1, 1, 3 (weight 10, half 5), it stops after the first colour.
        std::size_t split = box.begin + 1;
        for (std::size_t i = box.begin; i < box.end - 1; ++i) {
            running += counts[colours[i]];
            split = i + 1;
            if (running >= half) break;
        }
        // Never split between two colours of the same value on the axis.
        while (split < box.end && split > box.begin + 1 &&
               channel(colours[split], axis) == channel(colours[split - 1], axis))
            ++split;
        // If skipping equal values ran to the end, the split falls on the first change along the
        // axis instead. A change exists because the extent is not zero, so both halves stay
        // non-empty.
        if (split >= box.end) {
            split = box.begin + 1;
            while (split < box.end && channel(colours[split], axis) == channel(colours[split - 1], axis)) ++split;
        }
        boxes[pick] = measure(colours, counts, box.begin, split);
        boxes.push_back(measure(colours, counts, split, box.end));
    }

    // Entry 0 stays zero. Each box's entry is its count-weighted mean in 6-bit units, rounded by
    // adding half the weight before dividing.
    int palette6[256][3] = {};
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        std::uint64_t sum[3] = {0, 0, 0};
        for (std::size_t i = boxes[b].begin; i < boxes[b].end; ++i)
            for (int a = 0; a < 3; ++a) sum[a] += static_cast<std::uint64_t>(channel(colours[i], a)) * counts[colours[i]];
        for (int a = 0; a < 3; ++a)
            palette6[b + 1][a] = static_cast<int>((sum[a] + boxes[b].weight / 2) / boxes[b].weight);
    }
    const int used = static_cast<int>(boxes.size()) + 1;
    // Widens 6 bits to 8 with rounding: 63 gives 255, and 32 gives (8160 + 31) / 63 = 130. Entries
    // from used upward stay black.
    for (int i = 0; i < 256; ++i)
        for (int a = 0; a < 3; ++a) out.palette[3 * i + a] = static_cast<std::uint8_t>((palette6[i][a] * 255 + 31) / 63);

    nearest[0] = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::uint32_t key = keys[i];
        if (nearest[key] < 0) {
            // Only the first pixel of each distinct key searches entries 1..used-1, with the same
            // 3:4:2 weights as the cut. Later pixels reuse the cached index.
            int best_index = 1, best_distance = 1 << 30;
            for (int e = 1; e < used; ++e) {
                int dr = channel(key, 0) - palette6[e][0];
                int dg = channel(key, 1) - palette6[e][1];
                int db = channel(key, 2) - palette6[e][2];
                int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (d < best_distance) best_distance = d, best_index = e;
            }
            nearest[key] = static_cast<std::int16_t>(best_index);
        }
        out.pixels[i] = static_cast<std::uint8_t>(nearest[key]);
    }
    // Resets only the keys this call touched, returning both thread-local tables to 0 and -1 for
    // the next call.
    for (std::uint32_t key : keys) counts[key] = 0, nearest[key] = -1;
    return out;
}
