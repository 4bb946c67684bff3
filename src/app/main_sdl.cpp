// sixbit: the show in a window, headless or recorded.
#include "app/startup.h"
#include "platform/sdl/sdl_platform.h"

int main(int argc, char** argv) { return run_demo(argc, argv, sixbit_show(), &SDL_PLATFORM); }
