// Reading the show's data files (pictures, the border, the samples, and the
// program's own extras). A file is opened without waiting, so a FIFO in its
// place never blocks start-up, and is taken only when it is a regular file;
// each reader then reads no more than it needs, so a device or a huge file in
// a data file's place costs nothing.
#pragma once

#include <cstddef>

enum DataFileStatus {
    DATA_FILE_OPEN,
    DATA_FILE_MISSING,      // cannot be opened
    DATA_FILE_NOT_REGULAR,  // a directory, a FIFO, a device...
};

struct DataFile {
    int fd = -1;
    std::size_t size = 0;  // the bytes the file holds
};

// Opens `name` for reading; DATA_FILE_OPEN with `file` filled, or why not
// (and nothing is left open).
DataFileStatus open_data_file(const char* name, DataFile* file);
// Reads up to `bytes` bytes; fewer only at the end of the file or on a read
// error. Returns the bytes read.
std::size_t read_data_file(DataFile* file, void* into, std::size_t bytes);
void close_data_file(DataFile* file);

// The message that begins a fatal error for a file that could not be opened:
// "File not found:" or "Not a regular file:" (the name follows).
const char* data_file_fault(DataFileStatus status);

// Opens, reads up to `bytes` bytes and closes; DATA_FILE_OPEN with the count
// in `got` when the file was read.
DataFileStatus read_whole_data_file(const char* name, void* into, std::size_t bytes, std::size_t* got);
