// The handheld's menu program, which the show hands the device back to.
#pragma once

#include "core/devices.h"

// Changes to "/usr/gp2x" and replaces the process with "/usr/gp2x/gp2xmenu";
// returns only when that fails (everywhere but on the handheld).
extern const MenuProgram HANDHELD_MENU;
