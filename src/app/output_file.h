// What an output may replace, and what a failed one leaves behind: the
// screenshots, frame hashes and recordings remove a file they could not
// finish. And the folders that pictures are written into.
#pragma once

#include <string>

// Whether `path` names a regular file, not a link (to whatever it leads).
bool is_plain_file(const std::string& path);
// Removes `path` when it is a plain regular file; a device, a FIFO or a link
// in its place stays as it is. True when a file was removed.
bool remove_unfinished_output(const std::string& path);
// Whether a recording may go to `path`: where nothing is yet, or, when told
// to overwrite, over a file that is not read-only (whoever runs it, root
// included). False with the reason, naming the path.
bool output_may_take(const std::string& path, bool overwrite, std::string* reason);
// mkdir -p: every missing folder on the way, each made as far as it can be;
// true when `dir` is a folder at the end.
bool make_folders(const std::string& dir);
