// The device menu program that the show hands over to at the end.
#pragma once

// Changes to "/usr/gp2x" and replaces the process with "/usr/gp2x/gp2xmenu".
// Returns only when that fails.
void start_device_menu();
