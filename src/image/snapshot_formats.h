// The snapshot formats the editor reads and writes, one row each: the name
// it shows, the extensions its files are named with (the first is the one
// the editor gives a copy), the MIME type the desktop knows it by, and the
// container's detect, decode and encode. Detection, loading and saving go
// through this table and nothing else; the packaging (the page's file
// picker, the shell completion, the desktop entry, the metainfo) names the
// same extensions and types.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/snapshot_layout.h"

struct SnapshotFormatRow {
    SnapshotFormat format;
    const char* name;  // "SNA"
    // With their dots, in lower case; unused places are null.
    std::array<const char*, 2> extensions;
    const char* mime_type;
    // What the content says (never looks past the end of the file).
    Resemblance (*detect)(const std::vector<uint8_t>& file);
    // Reads a whole file into `out`; on failure false, with `why` saying
    // why (empty for a file too short to be a 48K snapshot, which the
    // editor reports without a reason).
    bool (*decode)(std::vector<uint8_t> file, DecodedSnapshot& out, std::string& why);
    // The file for the current banks, the loaded file changed only where
    // they did.
    std::vector<uint8_t> (*encode)(const DecodedSnapshot& loaded, const MemoryBanks& current);
};

// Every format, the one a file is read as when nothing speaks for another
// last.
std::span<const SnapshotFormatRow> snapshot_formats();

const SnapshotFormatRow& snapshot_format_row(SnapshotFormat format);

// The row whose extension `path` ends in (in any case), or null.
const SnapshotFormatRow* format_named_by(const char* path);

// Reads a whole file of the given format into `out` (the row's decode).
bool decode_snapshot_file(SnapshotFormat format, std::vector<uint8_t> file, DecodedSnapshot& out,
                          std::string& why);
// The file for the current banks, in the loaded file's format.
std::vector<uint8_t> encode_snapshot_file(const DecodedSnapshot& loaded,
                                          const MemoryBanks& current);
