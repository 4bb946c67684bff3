// Placeholder entry until the asset generator lands: creates the data folders.
#include <sys/stat.h>

#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    mkdir((root + "/gfx").c_str(), 0755);
    mkdir((root + "/sound").c_str(), 0755);
    return 0;
}
