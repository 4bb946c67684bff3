// A build without the inspector (the ARMv4T build, whose program keeps to
// the show and has no window): there is none, and headless inspector
// pictures are refused before the show starts.
#include "app/inspector.h"

const Inspector* inspector_setup(const Show&, const OverlayFont* (*)()) { return nullptr; }
