// The .z80 container. Version 1: a 30-byte header and the 48K of RAM, run-
// length coded when bit 5 of header byte 12 says so. Versions 2 and 3: the
// program counter at offset 6 is zero, a further header follows (23 bytes
// for version 2, 54 or 55 for version 3) and then memory blocks of a
// 3-byte header (coded length, or 0xFFFF for 16,384 raw bytes; page
// number) and the page's bytes. 48K machines keep RAM in pages 8, 4 and 5
// (0x4000, 0x8000, 0xC000); 128K machines keep bank N in page N + 3.
#pragma once
#include <string>
#include <vector>

#include "image/snapshot_layout.h"

// The file has no mark of its own. A version 2 or 3 header (program
// counter 0 and a known further length) is a close shape; a compressed
// version 1 file (the compression bit, a program counter, and the end
// marker 00 ED ED 00 closing the file) a loose one.
Resemblance z80_resemblance(const std::vector<uint8_t>& file);
bool decode_z80(std::vector<uint8_t> file, DecodedSnapshot& out, std::string& why);
std::vector<uint8_t> encode_z80(const DecodedSnapshot& loaded, const MemoryBanks& current);
