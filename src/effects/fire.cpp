// The fire process: the shared generator and the drops.
#include "effects/fire.h"

Drop drops[DROP_COUNT];

namespace {

constexpr std::uint32_t GENERATOR_START = 47;
// Shared by every lfsr_rand caller, so each draw changes what the drops and other users get next;
// lfsr_reset restores 47.
std::uint32_t generator_state = GENERATOR_START;

}  // namespace

int lfsr_rand() {
    generator_state = lfsr_step(generator_state);
    return static_cast<int>(generator_state);
}

void lfsr_reset() { generator_state = GENERATOR_START; }

void fire_reset() {
    lfsr_reset();
    for (Drop& drop : drops) drop = {0, 0, 0, 0, 0};
}

std::uint32_t drop_advance(Drop& drop, int row_length) {
    drop.countdown = wrapping_add(drop.countdown, -1);
    // Taken before the move and cut to 16 bits: x 300 with y 65536 paints at 300.
    std::uint32_t brush = static_cast<std::uint32_t>(wrapping_add(drop.x, drop.y)) & 0xffffu;
    if (drop.countdown == 0) {
        // A new countdown of 7..38; dx runs -8..7 pixels, dy -8..7 rows.
        drop.countdown = (lfsr_rand() & 31) + 7;
        drop.dx = (lfsr_rand() & 15) - 8;
        drop.dy = row_length * ((lfsr_rand() & 15) - 8);
    }
    drop.x = wrapping_add(drop.x, drop.dx);
    drop.y = wrapping_add(drop.y, drop.dy);
    return brush;
}
