/*
 * Condenses a file's bytes and stat data into a small record and sorts the difference between two
 * such records into a DiskChange. A disk check reads the path afresh, builds a record through
 * file_identity and content_digest, and passes it to compare_identities. No state is kept here, so
 * the caller must hold the remembered record.
 */
#include "image/file_identity.h"

#include <vector>

#include "image/regular_file.h"

// Multiplying after each XOR makes byte order count; empty input returns the starting value.
uint64_t content_digest(const uint8_t* bytes, size_t size) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

FileIdentity file_identity(const struct stat& info, const uint8_t* bytes, size_t size) {
    FileIdentity identity;
    identity.present = true;
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    // Counts the bytes given, not info.st_size, so size and digest describe the same data.
    identity.size = static_cast<uint64_t>(size);
    identity.modified_seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    identity.modified_nanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
    identity.digest = content_digest(bytes, size);
    return identity;
}

DiskChange compare_identities(const FileIdentity& remembered, const FileIdentity& now) {
    // Tested first: with nothing remembered, even a missing file gives UNKNOWN, not GONE.
    if (!remembered.present) return DiskChange::UNKNOWN;
    if (!now.present) return DiskChange::GONE;
    if (now.size != remembered.size || now.digest != remembered.digest) return DiskChange::CHANGED;
    const bool same_file = now.device == remembered.device && now.inode == remembered.inode;
    const bool same_time = now.modified_seconds == remembered.modified_seconds &&
                           now.modified_nanoseconds == remembered.modified_nanoseconds;
    return same_file && same_time ? DiskChange::SAME : DiskChange::TOUCHED;
}

DiskChange disk_change_since(const FileIdentity& remembered, const char* path, size_t limit) {
    if (!remembered.present) return DiskChange::UNKNOWN;
    std::vector<uint8_t> bytes;
    struct stat info {};
    std::string kind;
    switch (read_regular_file(path, limit, bytes, info, kind)) {
    case RegularRead::OK:
        return compare_identities(remembered, file_identity(info, bytes.data(), bytes.size()));
    case RegularRead::MISSING:
        return DiskChange::GONE;
    case RegularRead::NOT_REGULAR:
    case RegularRead::TOO_LARGE:
    case RegularRead::FAILED:
        // An existing path that can't be compared, such as one over `limit`, counts as CHANGED.
        break;
    }
    return DiskChange::CHANGED;
}
