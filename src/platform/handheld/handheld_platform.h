// The handheld platform: the show on a Linux handheld's own devices, driven
// directly as its SDL 1.2 drives them underneath: the framebuffer
// (framebuffer.h), the OSS sound device fed from the frame loop
// (oss_audio.h), the GPIO buttons or the input event devices (buttons.h),
// the OSS mixer and the menu program, the console in graphics mode while the
// show plays (console.h). It is the ARMv4T build's alone (sixbit-handheld).
#pragma once

#include "platform/platform.h"

extern const Platform HANDHELD_PLATFORM;
