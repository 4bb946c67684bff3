// Where the asset pack is: the folder given with --data (when it holds gfx/),
// else the first that holds gfx/border.chk of the working directory, a
// build's pack beside the program (data/ in the program's own folder), the
// pack installed beside it (../share/sixbit from there) and the install
// folder the program was built for; or, for the handheld's program, of the
// working directory and the program's own folder.
#pragma once

#include <string>
#include <vector>

struct DataSearch {
    std::string found;                 // empty: nowhere
    std::vector<std::string> looked;   // every folder tried, in order
};

// `program` is argv[0]'s resolved path (empty when unknown). With
// `beside_program` the pack is looked for in the program's own folder after
// the working directory, and nowhere else (a handheld's memory card holds the
// program with its pack beside it).
DataSearch find_data_dir(const std::string& given, const std::string& program, const std::string& installed,
                         bool beside_program = false);

// The running program's own path, from /proc/self/exe ("" when unknown).
std::string own_program_path();
