// Where the asset pack is: the folder given with --data (when it holds gfx/),
// else the first that holds gfx/border.chk of the working directory, a
// build's pack beside the program (data/ in the program's own folder), the
// pack installed beside it (../share/sixbit from there) and the install
// folder the program was built for.
#pragma once

#include <string>
#include <vector>

struct DataSearch {
    std::string found;                 // empty: nowhere
    std::vector<std::string> looked;   // every folder tried, in order
};

// `program` is argv[0]'s resolved path (empty when unknown).
DataSearch find_data_dir(const std::string& given, const std::string& program, const std::string& installed);

// The running program's own path, from /proc/self/exe ("" when unknown).
std::string own_program_path();
