// Telling a snapshot's format: what each format of the table
// (image/snapshot_formats.h) finds in the content, its own mark or the
// shape of its header, weighed against the file name's extension. What is
// none of them is read as a .sna.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/snapshot_layout.h"

SnapshotFormat detect_snapshot_format(const std::vector<uint8_t>& file, const char* path);

// Detects the format and decodes the file. A file that only looks like a
// .z80 by chance (not named .z80, long enough for a .sna) and does not read
// as one is read as a .sna. On failure `why` says why, or is empty for a
// file simply too short.
bool decode_snapshot_any(std::vector<uint8_t> file, const char* path, DecodedSnapshot& out,
                         std::string& why);
