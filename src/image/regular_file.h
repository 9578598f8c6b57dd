// Reading a whole file that must be a regular one: a FIFO, a device, a
// socket or a directory is refused, with the kind named, before it is
// opened in a way that could block or do anything (a tape that rewinds, a
// pipe with no writer that waits for ever). The file is opened without
// blocking and checked again once open, so that one swapped in between is
// refused too.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

enum class RegularRead : uint8_t { OK, MISSING, NOT_REGULAR, TOO_LARGE, FAILED };

// Reads all of `path` into `contents` (at most `limit` bytes; a larger file
// is refused unread) and its status as opened into `info`. On NOT_REGULAR
// `kind` names what the file is ("a FIFO", "a directory", ...).
RegularRead read_regular_file(const char* path, size_t limit, std::vector<uint8_t>& contents,
                              struct stat& info, std::string& kind);

// What a file of this mode is, with its article: "a directory", "a FIFO",
// "a character device", "a block device", "a socket", "a regular file".
const char* file_kind_name(mode_t mode);
