// The file watch. With inotify it watches the folder for the events that end
// a save under the file's name (a write closed, a file moved or created
// there, the file removed); polling compares what stat says every
// POLL_INTERVAL_MS.
#include "platform/watch/file_watch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#define SIXBIT_HAS_INOTIFY 1
#else
#define SIXBIT_HAS_INOTIFY 0
#endif

namespace {

constexpr std::int64_t POLL_INTERVAL_MS = 200;

// What stat says of the file; all zero when it is not there.
struct FileState {
    bool present = false;
    std::int64_t size = 0;
    std::int64_t inode = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;

    bool operator==(const FileState&) const = default;
};

FileState state_of(const std::string& path) {
    FileState s;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return s;
    s.present = true;
    s.size = static_cast<std::int64_t>(st.st_size);
    s.inode = static_cast<std::int64_t>(st.st_ino);
    s.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changed_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

std::int64_t monotonic_ms() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

struct FileWatch {
    std::string path;
    std::string folder;
    std::string name;
    FileWatchWay way = WATCH_POLLING;
    int fd = -1;
    FileState last;
    std::int64_t next_look_ms = 0;
};

FileWatch* file_watch_start(const std::string& path, bool polling) {
    FileWatch* w = new FileWatch;
    w->path = path;
    const std::size_t slash = path.rfind('/');
    w->folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    w->name = slash == std::string::npos ? path : path.substr(slash + 1);
    w->last = state_of(path);
    w->next_look_ms = monotonic_ms() + POLL_INTERVAL_MS;
#if SIXBIT_HAS_INOTIFY
    if (!polling) {
        w->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (w->fd >= 0 && inotify_add_watch(w->fd, w->folder.c_str(),
                                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM) >= 0) {
            w->way = WATCH_INOTIFY;
        } else if (w->fd >= 0) {
            close(w->fd);
            w->fd = -1;
        }
    }
#else
    (void)polling;
#endif
    return w;
}

FileWatchWay file_watch_way(const FileWatch* watch) { return watch->way; }

bool file_watch_changed(FileWatch* w) {
#if SIXBIT_HAS_INOTIFY
    if (w->way == WATCH_INOTIFY) {
        bool changed = false;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(w->fd, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // A file created empty is written next; its close is the save.
                if (event->len > 0 && w->name == event->name && (event->mask & IN_CREATE) == 0) changed = true;
                // The queue ran over: whatever happened, look again.
                if ((event->mask & IN_Q_OVERFLOW) != 0) changed = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return changed;
    }
#endif
    const std::int64_t now = monotonic_ms();
    if (now < w->next_look_ms) return false;
    w->next_look_ms = now + POLL_INTERVAL_MS;
    const FileState state = state_of(w->path);
    if (state == w->last) return false;
    w->last = state;
    return true;
}

void file_watch_stop(FileWatch* watch) {
    if (watch == nullptr) return;
    if (watch->fd >= 0) close(watch->fd);
    delete watch;
}
