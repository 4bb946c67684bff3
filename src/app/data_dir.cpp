// The data folder search.
#include "app/data_dir.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder asked for by name needs only its gfx/ (a missing file is then
// named when it is read); a folder the search tries must hold the border
// file, so an unrelated gfx/ in the working directory is passed by.
bool has_gfx(const std::string& dir) {
    struct stat st;
    std::string gfx = (dir.empty() ? std::string(".") : dir) + "/gfx";
    return stat(gfx.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool has_pack(const std::string& dir) {
    struct stat st;
    std::string border = (dir.empty() ? std::string(".") : dir) + "/gfx/border.chk";
    return stat(border.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

DataSearch find_data_dir(const std::string& given, const std::string& program, const std::string& installed,
                         bool beside_program) {
    DataSearch search;
    if (!given.empty()) {
        // Asked for by name: that folder or none.
        search.looked.push_back(given);
        if (has_gfx(given)) search.found = given;
        return search;
    }
    std::vector<std::string> candidates = {"."};
    std::size_t slash = program.rfind('/');
    if (beside_program) {
        if (slash != std::string::npos) candidates.push_back(slash == 0 ? "/" : program.substr(0, slash));
    } else if (slash != std::string::npos) {
        // A build keeps its pack in data/ beside the programs; an install in
        // share/sixbit beside bin/.
        candidates.push_back(program.substr(0, slash) + "/data");
        candidates.push_back(program.substr(0, slash) + "/../share/sixbit");
    }
    if (!beside_program && !installed.empty()) candidates.push_back(installed);
    for (const std::string& dir : candidates) {
        search.looked.push_back(dir == "." ? std::string("the working directory") : dir);
        if (has_pack(dir)) {
            search.found = dir;
            break;
        }
    }
    return search;
}

std::string own_program_path() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    buffer[n] = '\0';
    return buffer;
}
