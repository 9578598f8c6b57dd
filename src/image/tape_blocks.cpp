/*
 * Splits a .tap or .tzx file into a list of blocks, held as file offsets and lengths, without
 * copying the bytes or testing checksums. Both readers clear the list, then step from block to
 * block, and check that a block fits in the bytes left before they add it. A .tap block is
 * measured by its length word, a .tzx block by the row for its id in BLOCK_KINDS. When a reader
 * returns false, the list still holds the blocks before the bad one.
 */
#include "image/tape_blocks.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char TZX_SIGNATURE[] = "ZXTape!\x1A";
// Seven letters and signs and the 0x1A byte; the zero that ends the string literal is not counted,
// as files do not hold it.
constexpr size_t TZX_SIGNATURE_SIZE = 8;

// Starts at the highest byte and shifts down to the first, so the bytes 13 00 give 0x0013, or 19.
// At most four bytes fit the result.
uint32_t read_le(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

// Both numbers are passed even if the format uses one; printf functions ignore the spare argument.
std::string text_of(const char* format, unsigned a, unsigned b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// How a TZX block's body is measured: a fixed part, then (unless none) a
// length field inside the fixed part, in bytes, scaled by a unit.
struct BlockKind {
    uint8_t id;
    const char* name;
    uint8_t fixed;        // bytes before the variable part, the length field included
    uint8_t field_at;     // offset of the length field in the fixed part
    uint8_t field_bytes;  // 0: no variable part
    uint8_t unit;         // bytes per counted item
    // True for 0x10, 0x11 and 0x14, the same ids that holds_bytes in tape_container.cpp tests; the
    // two must agree.
    bool bytes;           // whether the variable part is the loader's bytes
};

// Every block kind of the format, the retired ones included.
constexpr BlockKind BLOCK_KINDS[] = {
    {0x10, "standard data", 4, 2, 2, 1, true},  {0x11, "turbo data", 18, 15, 3, 1, true},
    {0x12, "pure tone", 4, 0, 0, 1, false},     {0x13, "pulse sequence", 1, 0, 1, 2, false},
    {0x14, "pure data", 10, 7, 3, 1, true},     {0x15, "direct recording", 8, 5, 3, 1, false},
    {0x16, "C64 ROM data", 4, 0, 4, 1, false},  {0x17, "C64 turbo data", 4, 0, 4, 1, false},
    {0x18, "CSW recording", 4, 0, 4, 1, false}, {0x19, "generalized data", 4, 0, 4, 1, false},
    {0x20, "pause", 2, 0, 0, 1, false},         {0x21, "group start", 1, 0, 1, 1, false},
    {0x22, "group end", 0, 0, 0, 1, false},     {0x23, "jump", 2, 0, 0, 1, false},
    {0x24, "loop start", 2, 0, 0, 1, false},    {0x25, "loop end", 0, 0, 0, 1, false},
    {0x26, "call sequence", 2, 0, 2, 2, false}, {0x27, "return", 0, 0, 0, 1, false},
    {0x28, "select block", 2, 0, 2, 1, false},  {0x2A, "stop if 48K", 4, 0, 4, 1, false},
    {0x2B, "signal level", 4, 0, 4, 1, false},  {0x30, "text", 1, 0, 1, 1, false},
    {0x31, "message", 2, 1, 1, 1, false},       {0x32, "archive info", 2, 0, 2, 1, false},
    {0x33, "hardware type", 1, 0, 1, 3, false}, {0x34, "emulation info", 8, 0, 0, 1, false},
    {0x35, "custom info", 20, 16, 4, 1, false}, {0x40, "snapshot", 4, 1, 3, 1, false},
    {0x5A, "glue", 9, 0, 0, 1, false},
};

// The kind of an id; null for an id whose length cannot be known.
const BlockKind* kind_of(uint8_t id) {
    for (const BlockKind& kind : BLOCK_KINDS)
        if (kind.id == id) return &kind;
    return nullptr;
}

// Called while the file still has bytes to read, so a tape of exactly TAPE_BLOCK_LIMIT blocks
// passes and the start of one more is refused.
bool too_many(const std::vector<TapeBlock>& blocks, std::string& why) {
    if (blocks.size() < TAPE_BLOCK_LIMIT) return false;
    why = text_of("the tape has more than %u blocks", static_cast<unsigned>(TAPE_BLOCK_LIMIT));
    return true;
}

}  // namespace

bool has_tzx_signature(const std::vector<uint8_t>& file) {
    return file.size() >= TZX_SIGNATURE_SIZE &&
           std::memcmp(file.data(), TZX_SIGNATURE, TZX_SIGNATURE_SIZE) == 0;
}

bool read_tap_blocks(const std::vector<uint8_t>& file, std::vector<TapeBlock>& blocks,
                     std::string& why) {
    blocks.clear();
    size_t position = 0;
    while (position < file.size()) {
        if (too_many(blocks, why)) return false;
        const unsigned index = static_cast<unsigned>(blocks.size());
        if (file.size() - position < 2) {
            why = text_of("the length of block %u is cut short at the end of the file", index);
            return false;
        }
        const size_t length = read_le(file.data() + position, 2);
        // The two bytes of the length word are known to be there, so the subtraction cannot wrap.
        // A length of 0 is accepted and gives a block without data.
        if (file.size() - position - 2 < length) {
            why = text_of("block %u says it holds %u bytes, more than the file has left", index,
                          static_cast<unsigned>(length));
            return false;
        }
        // The id keeps its default, TZX_STANDARD, so later code treats .tap and standard .tzx
        // blocks alike. A length word of 19 makes a block of 21 bytes whose data starts 2 bytes
        // in.
        TapeBlock block;
        block.start = position;
        block.length = 2 + length;
        block.data_start = position + 2;
        block.data_length = length;
        blocks.push_back(block);
        position += block.length;
    }
    return true;
}

bool read_tzx_blocks(const std::vector<uint8_t>& file, std::vector<TapeBlock>& blocks,
                     std::string& why) {
    blocks.clear();
    // The signature takes 8 bytes but the header 10, so a file can pass the first test and still
    // be too short.
    if (!has_tzx_signature(file) || file.size() < TZX_HEADER_SIZE) {
        why = "the file does not begin with the .tzx signature ZXTape!";
        return false;
    }
    size_t position = TZX_HEADER_SIZE;
    while (position < file.size()) {
        if (too_many(blocks, why)) return false;
        const unsigned index = static_cast<unsigned>(blocks.size());
        const uint8_t id = file[position];
        const BlockKind* kind = kind_of(id);
        if (!kind) {
            why = text_of("block %u has the unknown id 0x%02x, whose length cannot be known", index,
                          id);
            return false;
        }
        const size_t body = position + 1;
        const size_t left = file.size() - body;
        // The length field lies inside the fixed part, so that part must be known to be there
        // before the field is read.
        if (left < kind->fixed) {
            why = text_of("block %u (id 0x%02x) is cut short at the end of the file", index, id);
            return false;
        }
        size_t variable = 0;
        // A turbo block with 02 1B 00 at offset 15 of its body has 0x1B02 = 6914 variable bytes
        // and takes 1 + 18 + 6914 = 6933 in all. A pulse sequence that counts 5 has 5 * 2 = 10,
        // and takes 1 + 1 + 10 = 12.
        if (kind->field_bytes)
            variable = size_t{read_le(file.data() + body + kind->field_at, kind->field_bytes)} *
                       kind->unit;
        if (left - kind->fixed < variable) {
            why = text_of("block %u (id 0x%02x) runs past the end of the file", index, id);
            return false;
        }
        TapeBlock block;
        block.start = position;
        block.length = 1 + kind->fixed + variable;
        block.id = id;
        // Other kinds keep a data length of 0, which tells later code that there are no loader
        // bytes to look at.
        if (kind->bytes) {
            block.data_start = body + kind->fixed;
            block.data_length = variable;
        }
        blocks.push_back(block);
        position += block.length;
    }
    return true;
}

const char* tzx_block_name(uint8_t id) {
    const BlockKind* kind = kind_of(id);
    return kind ? kind->name : "unknown";
}

// Wider than the `bytes` field of BlockKind, as it takes in recorded signals too. place_blocks
// relies on this to stop at a recording after a header, yet skip pauses and texts.
bool tzx_block_carries_data(uint8_t id) {
    switch (id) {
    case 0x10:
    case 0x11:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x18:
    case 0x19:
        return true;
    default:
        return false;
    }
}
