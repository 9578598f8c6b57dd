/*
 * Refuses a regular file by its size first, then counts the bytes as they arrive, since a pipe has
 * no size to check and a file may grow.
 */
#include "image/bounded_read.h"

#include <sys/stat.h>

BoundedRead read_bounded(std::FILE* file, size_t limit, std::vector<uint8_t>& contents) {
    struct stat info;
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<uint64_t>(info.st_size) > limit)
        return BoundedRead::TOO_LARGE;
    contents.clear();
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
        // Tested before appending: with a limit of 100, 100 bytes pass and 101 do not.
        if (contents.size() + n > limit) return BoundedRead::TOO_LARGE;
        contents.insert(contents.end(), block, block + n);
    }
    return std::ferror(file) ? BoundedRead::FAILED : BoundedRead::OK;
}
