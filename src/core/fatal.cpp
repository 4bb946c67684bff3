// fatal_error and alloc_or_die.
#include "core/fatal.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "core/player.h"
#include "device/music.h"

[[noreturn]] void fatal_error(const char* message) {
    pause_music();
    SDL_Quit();
    float seconds = static_cast<float>(demo_time) * 0.000001f;
    std::printf("Fatal Error: %s at :%f\n", message, static_cast<double>(seconds));
    std::fflush(stdout);
    std::exit(0);
}

void* alloc_or_die(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) fatal_error("Memory allocation error");
    return block;
}
