// The .szx container: "ZXST", a version, the machine and a flags byte, then
// chunks of a four-character id, a 32-bit little-endian length and that
// many bytes. RAMP chunks hold one RAM bank each (a 16-bit flags word whose
// bit 0 means zlib, the bank number, the data); SPCR holds the last write
// to port 0x7FFD (offset 1) and to 0x1FFD (offset 2). Chunks the editor
// does not read are written back as they stand.
#pragma once
#include <string>
#include <vector>

#include "image/snapshot_layout.h"

// The signature "ZXST" at the start.
Resemblance szx_resemblance(const std::vector<uint8_t>& file);
bool decode_szx(std::vector<uint8_t> file, DecodedSnapshot& out, std::string& why);
std::vector<uint8_t> encode_szx(const DecodedSnapshot& loaded, const MemoryBanks& current);

// Inflates a zlib stream to exactly one bank; false when it is malformed,
// ends early or would give more. Never writes beyond the bank.
bool inflate_bank(const uint8_t* data, size_t size, MemoryBank& bank);
