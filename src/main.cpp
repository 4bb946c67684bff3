// sixbit: wires the show's script into the demo core and runs it.
#include "core/startup.h"
#include "script/show.h"

int main(int argc, char** argv) {
    Show show = {show_track_list(), prepare_show};
    return run_demo(argc, argv, show);
}
