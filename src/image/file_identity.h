// What a file was when the editor last read or wrote it, so that a save can
// tell whether another program has changed it since: which file it was
// (device and inode), its size and modification time to the nanosecond,
// and a digest of its bytes.
//
// The bytes decide. A file another program rewrote with other bytes has
// CHANGED; one only touched, or replaced by a copy of the same bytes (a new
// inode or time), is TOUCHED and loses nothing when it is written over.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct FileIdentity {
    bool present = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified_seconds = 0;
    int64_t modified_nanoseconds = 0;
    uint64_t digest = 0;
};

enum class DiskChange : uint8_t {
    SAME,     // the same file, size, time and bytes
    TOUCHED,  // another inode or time, the same bytes
    CHANGED,  // other bytes, or no longer a regular file that can be read
    GONE,     // there is no file there now
    UNKNOWN,  // nothing was remembered to compare with
};

// A 64-bit digest of the bytes (FNV-1a): for telling contents apart, not
// for withstanding someone who crafts a collision.
uint64_t content_digest(const uint8_t* bytes, size_t size);

// The identity of the file `info` describes, holding `bytes`.
FileIdentity file_identity(const struct stat& info, const uint8_t* bytes, size_t size);

// Reads the file at `path` now (never blocking on a special file; at most
// `limit` bytes) and compares it with what was remembered.
DiskChange disk_change_since(const FileIdentity& remembered, const char* path, size_t limit);

// The comparison itself, of two identities.
DiskChange compare_identities(const FileIdentity& remembered, const FileIdentity& now);
