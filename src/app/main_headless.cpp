// sixbit-headless: the show without any window system, for machines and
// builds that have none (the handheld-class cross build among them).
#include "app/startup.h"

int main(int argc, char** argv) { return run_demo(argc, argv, sixbit_show(), nullptr); }
