#include "image/tape_blocks.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char TZX_SIGNATURE[] = "ZXTape!\x1A";
constexpr size_t TZX_SIGNATURE_SIZE = 8;

uint32_t read_le(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

std::string text_of(const char* format, unsigned a, unsigned b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// How a TZX block's body is measured: a fixed part, then (unless none) a
// length field inside the fixed part, in bytes, scaled by a unit.
struct BodyRule {
    uint8_t fixed;         // bytes before the variable part, the length field included
    uint8_t field_at;      // offset of the length field in the fixed part
    uint8_t field_bytes;   // 0: no variable part
    uint8_t unit;          // bytes per counted item
    bool data;             // whether the variable part is the loader's bytes
};

// The rule for an id; false for an id whose length cannot be known.
bool body_rule(uint8_t id, BodyRule& rule) {
    switch (id) {
    case 0x10: rule = {4, 2, 2, 1, true}; return true;      // standard speed data
    case 0x11: rule = {18, 15, 3, 1, true}; return true;    // turbo speed data
    case 0x12: rule = {4, 0, 0, 1, false}; return true;     // pure tone
    case 0x13: rule = {1, 0, 1, 2, false}; return true;     // pulse sequence
    case 0x14: rule = {10, 7, 3, 1, true}; return true;     // pure data
    case 0x15: rule = {8, 5, 3, 1, false}; return true;     // direct recording
    case 0x16:                                              // C64 ROM type data
    case 0x17:                                              // C64 turbo data
    case 0x18:                                              // CSW recording
    case 0x19:                                              // generalized data
    case 0x2A:                                              // stop the tape if in 48K mode
    case 0x2B: rule = {4, 0, 4, 1, false}; return true;     // set signal level
    case 0x20:                                              // pause or stop the tape
    case 0x23:                                              // jump to block
    case 0x24: rule = {2, 0, 0, 1, false}; return true;     // loop start
    case 0x21: rule = {1, 0, 1, 1, false}; return true;     // group start
    case 0x22:                                              // group end
    case 0x25:                                              // loop end
    case 0x27: rule = {0, 0, 0, 1, false}; return true;     // return from sequence
    case 0x26: rule = {2, 0, 2, 2, false}; return true;     // call sequence
    case 0x28:                                              // select block
    case 0x32: rule = {2, 0, 2, 1, false}; return true;     // archive info
    case 0x30: rule = {1, 0, 1, 1, false}; return true;     // text description
    case 0x31: rule = {2, 1, 1, 1, false}; return true;     // message
    case 0x33: rule = {1, 0, 1, 3, false}; return true;     // hardware type
    case 0x34: rule = {8, 0, 0, 1, false}; return true;     // emulation info
    case 0x35: rule = {20, 16, 4, 1, false}; return true;   // custom info
    case 0x40: rule = {4, 1, 3, 1, false}; return true;     // snapshot
    case 0x5A: rule = {9, 0, 0, 1, false}; return true;     // glue
    default: return false;
    }
}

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
        if (file.size() - position - 2 < length) {
            why = text_of("block %u says it holds %u bytes, more than the file has left", index,
                          static_cast<unsigned>(length));
            return false;
        }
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
    if (!has_tzx_signature(file) || file.size() < TZX_HEADER_SIZE) {
        why = "the file does not begin with the .tzx signature ZXTape!";
        return false;
    }
    size_t position = TZX_HEADER_SIZE;
    while (position < file.size()) {
        if (too_many(blocks, why)) return false;
        const unsigned index = static_cast<unsigned>(blocks.size());
        const uint8_t id = file[position];
        BodyRule rule;
        if (!body_rule(id, rule)) {
            why = text_of("block %u has the unknown id 0x%02x, whose length cannot be known",
                          index, id);
            return false;
        }
        const size_t body = position + 1;
        const size_t left = file.size() - body;
        if (left < rule.fixed) {
            why = text_of("block %u (id 0x%02x) is cut short at the end of the file", index, id);
            return false;
        }
        size_t variable = 0;
        if (rule.field_bytes)
            variable = size_t{read_le(file.data() + body + rule.field_at, rule.field_bytes)} *
                       rule.unit;
        if (left - rule.fixed < variable) {
            why = text_of("block %u (id 0x%02x) runs past the end of the file", index, id);
            return false;
        }
        TapeBlock block;
        block.start = position;
        block.length = 1 + rule.fixed + variable;
        block.id = id;
        if (rule.data) {
            block.data_start = body + rule.fixed;
            block.data_length = variable;
        }
        blocks.push_back(block);
        position += block.length;
    }
    return true;
}

const char* tzx_block_name(uint8_t id) {
    switch (id) {
    case 0x10: return "standard data";
    case 0x11: return "turbo data";
    case 0x12: return "pure tone";
    case 0x13: return "pulse sequence";
    case 0x14: return "pure data";
    case 0x15: return "direct recording";
    case 0x16: return "C64 ROM data";
    case 0x17: return "C64 turbo data";
    case 0x18: return "CSW recording";
    case 0x19: return "generalized data";
    case 0x20: return "pause";
    case 0x21: return "group start";
    case 0x22: return "group end";
    case 0x23: return "jump";
    case 0x24: return "loop start";
    case 0x25: return "loop end";
    case 0x26: return "call sequence";
    case 0x27: return "return";
    case 0x28: return "select block";
    case 0x2A: return "stop if 48K";
    case 0x2B: return "signal level";
    case 0x30: return "text";
    case 0x31: return "message";
    case 0x32: return "archive info";
    case 0x33: return "hardware type";
    case 0x34: return "emulation info";
    case 0x35: return "custom info";
    case 0x40: return "snapshot";
    case 0x5A: return "glue";
    default: return "unknown";
    }
}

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
