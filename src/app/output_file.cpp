// Whether an output may take a path, removing an unfinished output, and
// making the folders outputs go into. A link is told by readlink rather than
// lstat, which every C library the program is built on has.
#include "app/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool is_plain_file(const std::string& path) {
    char target[1];
    if (readlink(path.c_str(), target, sizeof target) >= 0) return false;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool remove_unfinished_output(const std::string& path) {
    return is_plain_file(path) && unlink(path.c_str()) == 0;
}

bool output_may_take(const std::string& path, bool overwrite, std::string* reason) {
    struct stat st;
    char target[1];
    const bool there = stat(path.c_str(), &st) == 0 || readlink(path.c_str(), target, sizeof target) >= 0;
    if (!there) return true;
    if (!overwrite) {
        *reason = path + " exists already; --overwrite (or -y) replaces it";
        return false;
    }
    // Root may write any file; a file that nobody may write is still kept.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0)) {
        *reason = path + " is read-only; it is not replaced";
        return false;
    }
    return true;
}

bool make_folders(const std::string& dir) {
    for (std::size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
