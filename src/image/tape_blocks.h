// The block structure of tape files. A .tap is a run of blocks, each a
// 16-bit little-endian length and that many bytes: a flag byte, the data and
// a checksum byte (the XOR of the flag and the data). A .tzx begins with
// "ZXTape!", 0x1A and a version, then blocks of an id byte and a body whose
// length each id's own rule gives; the standard-speed block (0x10) holds
// what a .tap block holds, after a pause and a length word.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint8_t TZX_STANDARD = 0x10;
inline constexpr uint8_t TZX_TURBO = 0x11;
inline constexpr uint8_t TZX_PURE_DATA = 0x14;
inline constexpr size_t TZX_HEADER_SIZE = 10;
// Far more than any real tape has; more blocks than this are refused.
inline constexpr size_t TAPE_BLOCK_LIMIT = 65536;

struct TapeBlock {
    size_t start = 0;           // file offset of the block: its length word or its id
    size_t length = 0;          // bytes the block takes in the file
    uint8_t id = TZX_STANDARD;  // the TZX block id; 0x10 for every .tap block
    // The bytes a loader reads (flag, data, checksum), for the blocks that
    // hold them as bytes (standard, turbo and pure data); else empty.
    size_t data_start = 0;
    size_t data_length = 0;
};

// False with a reason when a block runs past the end of the file, or the
// blocks are more than TAPE_BLOCK_LIMIT.
bool read_tap_blocks(const std::vector<uint8_t>& file, std::vector<TapeBlock>& blocks,
                     std::string& why);
// Also false when the signature is missing, or a block's id is one whose
// length cannot be known.
bool read_tzx_blocks(const std::vector<uint8_t>& file, std::vector<TapeBlock>& blocks,
                     std::string& why);

// Whether the file begins with the .tzx signature.
bool has_tzx_signature(const std::vector<uint8_t>& file);

// The kind of block a TZX id names, for listings ("standard data", "text").
const char* tzx_block_name(uint8_t id);
// Whether a block of this id gives the loader data (as bytes or as a
// recorded signal), as against tones, pauses and information.
bool tzx_block_carries_data(uint8_t id);
