// Replacing a file's contents without ever leaving it half written: the new
// contents go to a fresh file in the same directory, which is flushed to disk
// and renamed over the old one. The system calls are reached through a table
// so that a test can make any of them fail.
#pragma once
#include <cstddef>
#include <cstdint>

struct FileSystemCalls {
    int (*mkstemp)(char* name_template);
    long (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};

extern const FileSystemCalls POSIX_FILE_CALLS;
// The table every replace uses; tests point it elsewhere.
extern const FileSystemCalls* file_system_calls;

// Writes first[0..first_size) then second[0..second_size) as the new contents
// of path. Follows a symbolic link to the file it names and keeps the link;
// keeps the old file's permission bits. An existing file that is not a
// regular file, or that may not be opened for writing, is not replaced.
// Returns non-zero on success; on any failure the temporary file is removed
// and path is as it was.
int replace_file_contents(const char* path, const uint8_t* first, size_t first_size,
                          const uint8_t* second, size_t second_size);
