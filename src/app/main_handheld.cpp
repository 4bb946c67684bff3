// sixbit-handheld: the show on a Linux handheld's framebuffer, sound device
// and buttons (the ARMv4T build), with its pack beside it on the card.
#include "app/startup.h"
#include "platform/handheld/handheld_platform.h"

int main(int argc, char** argv) {
    return run_demo(argc, argv, sixbit_show(), &HANDHELD_PLATFORM, PackPlace::BESIDE_PROGRAM);
}
