// Hands the device back to its menu program.
#include "platform/posix/menu_program.h"

#include <unistd.h>

namespace {

void start_handheld_menu() {
    int changed = chdir("/usr/gp2x");
    (void)changed;  // as on the device, a failed change is not examined
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", static_cast<char*>(nullptr));
}

}  // namespace

const MenuProgram HANDHELD_MENU = {start_handheld_menu};
