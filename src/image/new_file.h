// Writing a file that must not exist yet (a recovery file, a play-test
// copy): it is made whole under a temporary name beside it, flushed, and
// then linked to its name, which never replaces a file that is there, not
// even one put there a moment before. Its permission bits are those of the
// file it copies, so that a copy of a private snapshot stays private.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The permission bits for a copy of the file at `original`: its read and
// write bits (never the execute or set-ID ones), or 0600 when it cannot be
// told. The umask applies on top, as for any new file.
mode_t copy_mode_of(const char* original);

// Writes `size` bytes as the new file `path` with the permission bits
// `mode` (masked by the umask). 0 on success, else an errno value: EEXIST
// when a file of that name is already there.
int write_new_file(const std::string& path, const uint8_t* data, size_t size, mode_t mode);
