// What every snapshot container yields when it reads a file, and what it
// needs to write the file back: the file's own bytes, the RAM banks the 48K
// view shows at 0x4000, 0x8000 and 0xC000, and where in the file the blocks
// holding those banks lie. A save copies the file and re-encodes only the
// blocks whose banks changed, so every other byte stays as it was.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr uint32_t BANK_SIZE = 0x4000;
inline constexpr int BANK_COUNT = 8;
// No real snapshot comes near this; a larger file is refused unread.
inline constexpr size_t SNAPSHOT_FILE_LIMIT = 16u << 20;

using MemoryBank = std::array<uint8_t, BANK_SIZE>;
using MemoryBanks = std::array<MemoryBank, BANK_COUNT>;

enum class SnapshotFormat : uint8_t { SNA, Z80, SZX, TAP, TZX };

// A tape's blocks and the memory they place (tape_container.h).
struct TapeContents;

// How a block's memory is stored in the file.
enum class BlockCoding : uint8_t { RAW, Z80_RLE, ZLIB };

// One stretch of the file that holds banks of the view (a .z80 version 1
// file keeps all three in one block; the other containers one a block).
struct BankBlock {
    size_t start = 0;   // file offset of the block, its own header included
    size_t length = 0;  // bytes the block takes in the file
    std::array<uint8_t, 3> banks{};
    uint8_t bank_count = 1;
    BlockCoding coding = BlockCoding::RAW;
};

struct DecodedSnapshot {
    SnapshotFormat format = SnapshotFormat::SNA;
    std::vector<uint8_t> file;            // the file as loaded
    std::array<uint8_t, 3> view_banks{};  // banks shown at 0x4000, 0x8000, 0xC000
    std::vector<BankBlock> blocks;        // in file order, none overlapping
    // The banks as loaded; only those of the view are filled.
    std::unique_ptr<MemoryBanks> banks = std::make_unique<MemoryBanks>();
    // A tape's blocks; none for a snapshot, which holds all of the view.
    std::shared_ptr<const TapeContents> tape;
};

// Writes one block whose banks changed: its header (if the container has
// one) and the concatenated bank contents in the block's coding.
using BlockWriter = void (*)(const DecodedSnapshot& loaded, const BankBlock& block,
                             const uint8_t* data, size_t size, std::vector<uint8_t>& out);

// The file for the current banks: the loaded file with each block whose
// banks differ from the loaded ones written anew, every other byte kept.
std::vector<uint8_t> splice_changed_blocks(const DecodedSnapshot& loaded,
                                           const MemoryBanks& current, BlockWriter write);

// How much a file's content says it is of one format, from the least to
// the most; detection weighs it against the file's name.
enum class Resemblance : uint8_t {
    // Too short to be one: not even its name makes it one.
    TOO_SHORT,
    // Nothing in the content speaks for or against it.
    NONE,
    // Long enough to be one, and any content would do (the .sna, which
    // has no mark of its own).
    FITS,
    // A shape the name of another format outweighs.
    LOOSE_SHAPE,
    // A header shape only the name of a format that any content fits (a
    // .sna whose registers took that shape by chance) outweighs.
    CLOSE_SHAPE,
    // The format's own mark.
    SIGNATURE,
};
