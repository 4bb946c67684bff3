// Removing an unfinished output. A link is told by readlink rather than
// lstat, which every C library the program is built on has.
#include "app/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

bool is_plain_file(const std::string& path) {
    char target[1];
    if (readlink(path.c_str(), target, sizeof target) >= 0) return false;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool remove_unfinished_output(const std::string& path) {
    return is_plain_file(path) && unlink(path.c_str()) == 0;
}
