// Reading a whole file into memory, but never more than a limit: a regular
// file larger than the limit is refused from its size, unread, and a device
// or pipe that goes on longer is read only that far. The exchange jobs'
// inputs (a file, a pipe or standard input) read this way, so that no file
// can make them allocate without bound.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

enum class BoundedRead { OK, TOO_LARGE, FAILED };

// Reads `file` from where it stands to its end into `contents`. The file
// stays open; after FAILED, errno tells why.
BoundedRead read_bounded(std::FILE* file, size_t limit, std::vector<uint8_t>& contents);
