#include "image/snapshot_detect.h"

#include <cctype>
#include <cstring>

#include "image/sna_container.h"
#include "image/tape_blocks.h"

namespace {

// Whether the name ends in the extension (with its dot), in any case.
bool has_extension(const char* path, const char* extension) {
    if (!path) return false;
    const size_t length = std::strlen(path);
    const size_t wanted = std::strlen(extension);
    if (length < wanted) return false;
    for (size_t i = 0; i < wanted; ++i)
        if (std::tolower(static_cast<unsigned char>(path[length - wanted + i])) != extension[i])
            return false;
    return true;
}

// A version 2 or 3 header: program counter 0 and a known further length.
bool z80_later_version_shape(const std::vector<uint8_t>& file) {
    if (file.size() < 32 || file[6] != 0 || file[7] != 0) return false;
    const unsigned extra = static_cast<unsigned>(file[30] | (file[31] << 8));
    return extra == 23 || extra == 54 || extra == 55;
}

// A compressed version 1 file: the compression bit, a program counter, and
// the end marker 00 ED ED 00 closing the file.
bool z80_version1_shape(const std::vector<uint8_t>& file) {
    if (file.size() < 34) return false;
    if (file[6] == 0 && file[7] == 0) return false;
    const uint8_t flags = file[12] == 0xFF ? 1 : file[12];
    const uint8_t* end = file.data() + file.size() - 4;
    return (flags & 0x20) && end[0] == 0 && end[1] == 0xED && end[2] == 0xED && end[3] == 0;
}

}  // namespace

SnapshotFormat detect_snapshot_format(const std::vector<uint8_t>& file, const char* path) {
    if (file.size() >= 4 && std::memcmp(file.data(), "ZXST", 4) == 0) return SnapshotFormat::SZX;
    // A .sna's header can take these shapes by chance; its name and size
    // then say which it is.
    const bool named_sna = has_extension(path, ".sna") && file.size() >= SNA_48K_SIZE;
    if (has_tzx_signature(file) && !named_sna) return SnapshotFormat::TZX;
    // A .tap has no signature: its name alone says what it is.
    if (has_extension(path, ".tap")) return SnapshotFormat::TAP;
    if (has_extension(path, ".tzx")) return SnapshotFormat::TZX;
    if (z80_later_version_shape(file) && !named_sna) return SnapshotFormat::Z80;
    if (has_extension(path, ".z80")) return SnapshotFormat::Z80;
    if (has_extension(path, ".szx")) return SnapshotFormat::SZX;
    if (z80_version1_shape(file) && !named_sna) return SnapshotFormat::Z80;
    return SnapshotFormat::SNA;
}

bool decode_snapshot_any(std::vector<uint8_t> file, const char* path, DecodedSnapshot& out,
                         std::string& why) {
    const SnapshotFormat format = detect_snapshot_format(file, path);
    const bool may_be_sna = format == SnapshotFormat::Z80 && !has_extension(path, ".z80") &&
                            file.size() >= SNA_48K_SIZE;
    if (!may_be_sna) return decode_snapshot_file(format, std::move(file), out, why);
    std::vector<uint8_t> copy = file;
    if (decode_snapshot_file(format, std::move(copy), out, why)) return true;
    return decode_snapshot_file(SnapshotFormat::SNA, std::move(file), out, why);
}
