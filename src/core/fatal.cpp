// fatal_error, its shutdown steps, and alloc_or_die.
#include "core/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "core/player.h"

namespace {

constexpr int MAX_STEPS = 16;
ShutdownStep steps[MAX_STEPS];
int step_count = 0;

}  // namespace

void at_fatal_error(ShutdownStep step) {
    for (int i = 0; i < step_count; ++i) {
        if (steps[i] == step) return;
    }
    if (step_count < MAX_STEPS) steps[step_count++] = step;
}

void forget_fatal_step(ShutdownStep step) {
    for (int i = 0; i < step_count; ++i) {
        if (steps[i] != step) continue;
        for (int j = i + 1; j < step_count; ++j) steps[j - 1] = steps[j];
        --step_count;
        return;
    }
}

[[noreturn]] void fatal_error(const char* message) {
    // A step that fails fatally itself must not run again.
    while (step_count > 0) {
        ShutdownStep step = steps[--step_count];
        step();
    }
    float seconds = static_cast<float>(demo_time) * 0.000001f;
    std::printf("Fatal Error: %s at :%f\n", message, static_cast<double>(seconds));
    // Standard output that cannot take the line (a full disk, a closed pipe)
    // must not swallow the only word of why the program ended.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Fatal Error: %s at :%f\n", message, static_cast<double>(seconds));
    }
    std::exit(FATAL_EXIT_STATUS);
}

void* alloc_or_die(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) fatal_error("Memory allocation error");
    return block;
}
