/*
 * Finds a format's row by its enum value or by a file name's extension, and passes decoding and
 * encoding to the functions that row holds. The order of the rows matters: the last is the
 * fallback for a format without a row, and detection takes it as the plain format and tries the
 * others before it. The lookups hand out references and pointers into one constant table, which
 * stay good for the whole run.
 */
#include "image/snapshot_formats.h"

#include <cctype>
#include <cstring>

#include "image/sna_container.h"
#include "image/szx_container.h"
#include "image/tape_container.h"
#include "image/z80_container.h"

namespace {

const SnapshotFormatRow FORMATS[] = {
    {SnapshotFormat::Z80,
     "Z80",
     {".z80", nullptr},
     "application/x-spectrum-z80",
     z80_resemblance,
     decode_z80,
     encode_z80},
    {SnapshotFormat::SZX,
     "SZX",
     {".szx", nullptr},
     "application/x-spectrum-szx",
     szx_resemblance,
     decode_szx,
     encode_szx},
    {SnapshotFormat::TZX,
     "TZX",
     {".tzx", nullptr},
     "application/x-spectrum-tzx",
     tzx_resemblance,
     decode_tzx,
     encode_tape},
    {SnapshotFormat::TAP,
     "TAP",
     {".tap", nullptr},
     "application/x-spectrum-tap",
     tap_resemblance,
     decode_tap,
     encode_tape},
    {SnapshotFormat::SNA,
     "SNA",
     {".sna", nullptr},
     "application/x-spectrum-sna",
     sna_resemblance,
     decode_sna,
     encode_sna},
};

// Whether the name ends in the extension (with its dot), in any case.
bool has_extension(const char* path, const char* extension) {
    const size_t length = std::strlen(path);
    const size_t wanted = std::strlen(extension);
    // Without this test the index below would wrap around for a name shorter than the extension.
    if (length < wanted) return false;
    // Only the path's letters are lowered, so the table's extensions must be in lower case. For
    // "GAME.Z80" the comparison starts at index 8 - 4 = 4. The cast matters because tolower is
    // undefined for negative values other than EOF.
    for (size_t i = 0; i < wanted; ++i)
        if (std::tolower(static_cast<unsigned char>(path[length - wanted + i])) != extension[i])
            return false;
    return true;
}

}  // namespace

std::span<const SnapshotFormatRow> snapshot_formats() {
    return FORMATS;
}

const SnapshotFormatRow& snapshot_format_row(SnapshotFormat format) {
    for (const SnapshotFormatRow& row : FORMATS)
        if (row.format == format) return row;
    return FORMATS[std::size(FORMATS) - 1];
}

const SnapshotFormatRow* format_named_by(const char* path) {
    if (!path) return nullptr;
    for (const SnapshotFormatRow& row : FORMATS)
        for (const char* extension : row.extensions)
            if (extension && has_extension(path, extension)) return &row;
    return nullptr;
}

bool decode_snapshot_file(SnapshotFormat format, std::vector<uint8_t> file, DecodedSnapshot& out,
                          std::string& why) {
    return snapshot_format_row(format).decode(std::move(file), out, why);
}

std::vector<uint8_t> encode_snapshot_file(const DecodedSnapshot& loaded,
                                          const MemoryBanks& current) {
    // The encoder is picked by the loaded file's own format, so it meets the block layout its
    // decoder recorded.
    return snapshot_format_row(loaded.format).encode(loaded, current);
}
