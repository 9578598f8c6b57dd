// The .sna container: a 27-byte register header and the RAM at
// 0x4000-0xFFFF. A 128K file (131,103 or 147,487 bytes) follows that with
// the program counter, the last write to port 0x7FFD, the TR-DOS byte and
// the banks not already saved; its first 48K are banks 5, 2 and the bank
// paged at 0xC000. Every byte but the first 48K is kept as it stands.
#pragma once
#include <string>
#include <vector>

#include "image/snapshot_layout.h"

inline constexpr size_t SNA_48K_SIZE = 27 + 3 * BANK_SIZE;
inline constexpr size_t SNA_128K_SIZE = SNA_48K_SIZE + 4 + 5 * BANK_SIZE;
inline constexpr size_t SNA_128K_LONG_SIZE = SNA_128K_SIZE + BANK_SIZE;

// Any file as long as a 48K .sna fits; a shorter one is none.
Resemblance sna_resemblance(const std::vector<uint8_t>& file);
bool decode_sna(std::vector<uint8_t> file, DecodedSnapshot& out, std::string& why);
std::vector<uint8_t> encode_sna(const DecodedSnapshot& loaded, const MemoryBanks& current);
