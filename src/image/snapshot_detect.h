// Telling a snapshot's format and reading it, through the format table
// (image/snapshot_formats.h). Snapshots of other computers are refused by
// their signature; a format's own mark decides; a file named for a format
// with a structure of its own (.z80, .szx) is read by that format's rules
// alone. Where the name and the content disagree, the file opens by its
// content only when no other reading is possible; otherwise it is refused
// with a reason that says what it looks like. What is none of them, long
// enough, is read as the plain format (the 48K .sna), whose bytes after its
// 48K are kept.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/snapshot_layout.h"

// The format decode_snapshot_any would read the file as; for a file it
// would refuse, the format its signature or its name speaks for, and SNA
// when neither does.
SnapshotFormat detect_snapshot_format(const std::vector<uint8_t>& file, const char* path);

// Detects the format and decodes the file. On failure `why` says why
// (never empty).
bool decode_snapshot_any(std::vector<uint8_t> file, const char* path, DecodedSnapshot& out,
                         std::string& why);
