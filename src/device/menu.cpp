// Hands the device back to its menu program.
#include "device/menu.h"

#include <unistd.h>

void start_device_menu() {
    int changed = chdir("/usr/gp2x");
    (void)changed;  // as on the device, a failed change is not examined
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", static_cast<char*>(nullptr));
}
