// Watching one file for saves, for a script that is read again while it
// plays: through inotify on the file's folder (so a file replaced by a
// rename, as many editors save, is seen too), or, where inotify cannot
// watch, by looking at the file's size, times and inode a few times a
// second. Nothing here blocks.
#pragma once

#include <string>

struct FileWatch;

// How a watch looks for changes.
enum FileWatchWay {
    WATCH_INOTIFY,
    WATCH_POLLING,
};

// Starts watching `path`, by inotify unless `polling` asks for polling
// (which is also what a system without inotify gets). Never null.
FileWatch* file_watch_start(const std::string& path, bool polling);
FileWatchWay file_watch_way(const FileWatch* watch);
// Whether the file was written, replaced, created or removed since the
// last call (or the start). A save seen half-way is seen again when it
// ends.
bool file_watch_changed(FileWatch* watch);
void file_watch_stop(FileWatch* watch);
