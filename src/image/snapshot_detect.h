// Telling a snapshot's format and reading it. Snapshots of other machines
// are refused by their signature; the .szx signature settles the format; a
// file named .z80 or .szx is read by those rules alone. Where the name and
// the content disagree, the file opens by its content only when no other
// reading is possible (a .z80 too short to be a .sna); otherwise it is
// refused with a reason that says what it looks like. What is none of them,
// long enough, is read as a 48K .sna, whose bytes after 48K are kept.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/snapshot_layout.h"

// Detects the format and decodes the file. On failure `why` says why
// (never empty).
bool decode_snapshot_any(std::vector<uint8_t> file, const char* path, DecodedSnapshot& out,
                         std::string& why);
