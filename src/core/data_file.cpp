// Data files: opened without blocking, regular files only, bounded reads.
#include "core/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

DataFileStatus open_data_file(const char* name, DataFile* file) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer forever; with
    // it the open returns at once and the check below refuses the FIFO.
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return DATA_FILE_MISSING;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return DATA_FILE_NOT_REGULAR;
    }
    file->fd = fd;
    file->size = static_cast<std::size_t>(info.st_size);
    return DATA_FILE_OPEN;
}

std::size_t read_data_file(DataFile* file, void* into, std::size_t bytes) {
    auto* out = static_cast<unsigned char*>(into);
    std::size_t got = 0;
    while (got < bytes) {
        ssize_t n = read(file->fd, out + got, bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

void close_data_file(DataFile* file) {
    if (file->fd >= 0) close(file->fd);
    file->fd = -1;
}

const char* data_file_fault(DataFileStatus status) {
    return status == DATA_FILE_NOT_REGULAR ? "Not a regular file:" : "File not found:";
}

DataFileStatus read_whole_data_file(const char* name, void* into, std::size_t bytes, std::size_t* got) {
    DataFile file;
    DataFileStatus status = open_data_file(name, &file);
    if (status != DATA_FILE_OPEN) return status;
    *got = read_data_file(&file, into, bytes);
    close_data_file(&file);
    return DATA_FILE_OPEN;
}
