/*
 * Builds 48K memory from the CODE blocks of a tape and writes edited memory back over the same
 * file bytes. decode_tape splits the file into blocks, gathers facts on them, pairs headers with
 * data, refuses overlapping loads, copies the bytes and checks that the memory the game needs is
 * there. The facts stay with the snapshot as `tape`, and encode_tape, same_tape_outside_memory and
 * the listing all work from them. A data block refers to its header by index, so the block list
 * must keep its order once the blocks are paired.
 */
#include "image/tape_container.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// 1 + 1 + 10 + 6 + 1 = 19 bytes.
constexpr size_t HEADER_BYTES = 19;  // flag, type, name, three words, checksum
constexpr uint8_t HEADER_FLAG = 0x00;
constexpr uint8_t DATA_FLAG = 0xFF;
constexpr uint8_t TYPE_PROGRAM = 0;
constexpr uint8_t TYPE_CODE = 3;
// One past the last address, hence too large for 16 bits; sums of addresses are made in 32 bits
// for the same reason.
constexpr uint32_t MEMORY_END = 0x10000;
constexpr uint16_t ENGINE_MARK = 0x6100;
constexpr uint16_t TILE_POINTER = 0x6BB5;
// Missing spans named in a reason before the rest is only counted.
constexpr size_t SPANS_NAMED = 8;
// Characters of a text block that a listing shows.
constexpr size_t TEXT_SHOWN = 60;

// The 48K view: 0x4000 in bank 5, 0x8000 in bank 2, 0xC000 in bank 0.
constexpr std::array<uint8_t, 3> VIEW_BANKS = {5, 2, 0};

// The address must lie in 0x4000-0xFFFF, because a lower one would make the index wrap below zero.
// For 0x8123 the shift gives 2, so index 1, bank 2, offset 0x0123.
uint8_t& memory_at(MemoryBanks& banks, uint32_t address) {
    return banks[VIEW_BANKS[(address >> 14) - 1]][address & 0x3FFF];
}

uint8_t memory_at(const MemoryBanks& banks, uint32_t address) {
    return banks[VIEW_BANKS[(address >> 14) - 1]][address & 0x3FFF];
}

uint16_t word_at(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The values go straight to snprintf, so a string must be passed as c_str(), and numbers must
// match the format. Text beyond 199 characters is cut off.
template <typename... Values>
std::string text_of(const char* format, Values... values) {
    char text[200];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Reads the name up to a zero byte, which must follow the ten characters that facts_of writes. The
// spaces that pad a tape name are dropped.
std::string quoted_name(const TapeBlockFacts& facts) {
    std::string name(facts.name.data());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return "\"" + name + "\"";
}

bool holds_bytes(const TapeBlockFacts& facts) {
    return facts.block.id == TZX_STANDARD || facts.block.id == TZX_TURBO ||
           facts.block.id == TZX_PURE_DATA;
}

// The text of a text, message or group start block, printable characters
// only, cut to what a listing line shows.
std::string block_text(const std::vector<uint8_t>& file, const TapeBlock& block) {
    size_t at = 0;
    switch (block.id) {
    case 0x21:  // group start: length, text
    case 0x30:  // text description: length, text
        at = block.start + 2;
        break;
    case 0x31:  // message: time, length, text
        at = block.start + 3;
        break;
    default:
        return "";
    }
    std::string text;
    // Stops at the end of the block, so an empty text gives an empty string. Other characters
    // become spaces, which keeps the listing to one line for a block.
    for (size_t i = at; i < block.start + block.length && text.size() < TEXT_SHOWN; ++i)
        text += file[i] >= 0x20 && file[i] < 0x7F ? static_cast<char>(file[i]) : ' ';
    return text;
}

std::string byte_count(size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// A block counts as a header only with 19 bytes, flag 0 and a good checksum. One with a bad
// checksum keeps `header` false, and missing_context later knows it by its flag and length.
TapeBlockFacts facts_of(const std::vector<uint8_t>& file, const TapeBlock& block) {
    TapeBlockFacts facts;
    facts.block = block;
    facts.text = block_text(file, block);
    // A flag and a checksum need two bytes; anything shorter keeps the default facts.
    if (block.data_length < 2) return facts;
    const uint8_t* data = file.data() + block.data_start;
    facts.flag = data[0];
    uint8_t sum = 0;
    // The checksum byte is included, so a good block comes to 0: flag 0xFF and data 0x12 give
    // 0xED, and the checksum 0xED cancels it.
    for (size_t i = 0; i < block.data_length; ++i) sum = static_cast<uint8_t>(sum ^ data[i]);
    facts.checksum_ok = sum == 0;
    if (block.data_length != HEADER_BYTES || data[0] != HEADER_FLAG || !facts.checksum_ok)
        return facts;
    facts.header = true;
    facts.header_type = data[1];
    for (size_t i = 0; i < 10; ++i) {
        const uint8_t c = data[2 + i];
        facts.name[i] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    // Three little-endian words follow the name. For a CODE header, param1 is the load address: 00
    // 80 means 0x8000.
    facts.size = word_at(data + 12);
    facts.param1 = word_at(data + 14);
    facts.param2 = word_at(data + 16);
    return facts;
}

// Why placed data is not placed, for a block a CODE header gives a place.
std::string unplaced_reason(const TapeBlockFacts& header, const TapeBlockFacts& data) {
    // An empty result means that the data can be placed, and place_blocks uses it as that test.
    // The other results are verb phrases, because the messages put them after the block or after
    // "it".
    if (header.block.id != TZX_STANDARD || data.block.id == TZX_TURBO ||
        data.block.id == TZX_PURE_DATA)
        return "needs a turbo loader the editor cannot place";
    if (data.block.id != TZX_STANDARD) return "is a recorded signal the editor cannot read";
    if (!data.checksum_ok) return "fails its checksum";
    // A load that passes 0xFFFF goes on at 0x0000, where the ROM takes up to 0x4000 bytes without
    // effect; beyond that it would reach RAM again. From 0xF000, a size of 0x2000 ends at 0x11000
    // and is fine, while 0x6000 ends at 0x15000, above the limit of 0x14000.
    if (uint32_t{header.param1} + header.size > MEMORY_END + 0x4000u)
        return "runs past 0xffff round into memory it loaded first";
    return "";
}

// Pairs each header with the data block after it and places CODE data.
// False with a reason for a header whose data is missing or does not fit.
bool place_blocks(std::vector<TapeBlockFacts>& blocks, std::string& why) {
    for (size_t i = 0; i < blocks.size(); ++i) {
        const TapeBlockFacts& header = blocks[i];
        if (!header.header) continue;
        // Pauses, texts and other blocks without data may stand between a header and its data, so
        // they are skipped.
        size_t j = i + 1;
        while (j < blocks.size() && !tzx_block_carries_data(blocks[j].block.id)) ++j;
        const unsigned at = static_cast<unsigned>(i);
        if (j == blocks.size()) {
            why = text_of("block %u, the header of %s, has no data block after it", at,
                          tape_block_title(header).c_str());
            return false;
        }
        TapeBlockFacts& data = blocks[j];
        const unsigned data_at = static_cast<unsigned>(j);
        // Size and flag are checked only for a standard pair. Any other pair is still linked, but
        // unplaced_reason gives it a reason and it is not placed.
        const bool standard = header.block.id == TZX_STANDARD && data.block.id == TZX_STANDARD;
        // The checksum is not asked for here, so a damaged header is also recognised as a header
        // and not taken for data.
        if (holds_bytes(data) && data.block.data_length > 0 && data.flag == HEADER_FLAG &&
            data.block.data_length == HEADER_BYTES) {
            why = text_of(
                "block %u, the header of %s, is followed by another header, not by its data", at,
                tape_block_title(header).c_str());
            return false;
        }
        // The two extra bytes are the flag and the checksum: a header that says 6912 needs a block
        // of 6914. file_offset depends on this match to stay inside the block.
        if (standard && data.block.data_length != size_t{header.size} + 2) {
            // The min keeps the count at 0 for a block of fewer than two bytes, where taking off 2
            // would wrap to a huge number.
            why = text_of("block %u holds %u bytes of data where its header (block %u) says %u",
                          data_at,
                          static_cast<unsigned>(data.block.data_length -
                                                std::min<size_t>(data.block.data_length, 2)),
                          at, static_cast<unsigned>(header.size));
            return false;
        }
        if (standard && data.flag != DATA_FLAG) {
            why = text_of(
                "block %u, the data of the header in block %u, has the flag 0x%02x, "
                "not 0xff",
                data_at, at, static_cast<unsigned>(data.flag));
            return false;
        }
        // Set for all header types, so that the listing can name the header of a BASIC program's
        // data too; only CODE goes on to be placed.
        data.header_of = static_cast<int>(i);
        if (header.header_type != TYPE_CODE) continue;
        // What lands below 0x4000 goes to the ROM, as on the machine.
        const uint32_t start = header.param1;
        // The span is cut at both ends of RAM. A load of 0x200 bytes at 0x3F00 ends at 0x4100, so
        // the span is 0x4000-0x40FF.
        const uint32_t end = std::min(start + header.size, MEMORY_END);
        const uint32_t first = std::max<uint32_t>(start, 0x4000);
        // Nothing reaches RAM when the size is 0 or the whole load falls in ROM.
        if (end <= first) continue;
        data.has_span = true;
        data.span = {static_cast<uint16_t>(first), static_cast<uint16_t>(end - 1)};
        // The span is kept even when the data is not placed, so missing_context can tell which
        // block would have filled a gap.
        data.placed = unplaced_reason(header, data).empty();
    }
    return true;
}

// File offset of the byte a placed block holds for `address`.
size_t file_offset(const std::vector<TapeBlockFacts>& blocks, const TapeBlockFacts& data,
                   uint32_t address) {
    // Only for placed data, which has a header. The 1 passes the flag byte, and the distance is
    // taken from the load address, not from the span, which may start later: with a load at
    // 0x3F00, address 0x4000 is 0x100 bytes into the data.
    const TapeBlockFacts& header = blocks[static_cast<size_t>(data.header_of)];
    return data.block.data_start + 1 + (address - header.param1);
}

std::vector<AddressSpan> missing_spans(const TapeContents& tape,
                                       const std::vector<AddressSpan>& needed) {
    std::vector<AddressSpan> missing;
    for (const AddressSpan& span : needed) {
        // The counter has 32 bits so that the loop can end after 0xFFFF; a 16-bit one would wrap
        // to 0 and go on.
        for (uint32_t a = span.first; a <= span.last; ++a) {
            if (tape.held[a]) continue;
            // An address right after the last missing one extends that span, even when it comes
            // from the next needed span.
            if (!missing.empty() && missing.back().last + 1u == a)
                missing.back().last = static_cast<uint16_t>(a);
            else
                missing.push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(a)});
        }
    }
    return missing;
}

// Ten spans give the first eight and then " and 2 more"; an empty list gives an empty string.
std::string spans_text(const std::vector<AddressSpan>& spans) {
    std::string text;
    for (size_t i = 0; i < spans.size() && i < SPANS_NAMED; ++i)
        text += (i ? ", " : "") + span_text(spans[i]);
    if (spans.size() > SPANS_NAMED)
        text += text_of(" and %u more", static_cast<unsigned>(spans.size() - SPANS_NAMED));
    return text;
}

// Both ends belong to a span, so spans that share a single address overlap, while 0x8000-0x8FFF
// and 0x9000-0x9FFF do not.
bool overlaps(const AddressSpan& a, const AddressSpan& b) {
    return a.first <= b.last && b.first <= a.last;
}

// Why the tape lacks the missing memory: the CODE blocks that would have
// placed some of it and could not, the data without a header, or else what
// the tape does place. At most SPANS_NAMED blocks are named.
std::string missing_context(const TapeContents& tape, const std::vector<AddressSpan>& missing) {
    // How many missing addresses lie below each address, so that whether a
    // block's span meets the missing memory is one subtraction.
    std::vector<uint32_t> missing_below(MEMORY_END + 1, 0);
    // Marks the entry after each missing address; setting 1 instead of adding counts an address
    // once even if spans repeat it. The running sum then makes the counts: with 0x5000 and 0x5001
    // missing, the entries for 0x5000, 0x5001 and 0x5002 become 0, 1 and 2.
    for (const AddressSpan& span : missing)
        for (uint32_t a = span.first; a <= span.last; ++a) missing_below[a + 1] = 1;
    for (uint32_t a = 1; a <= MEMORY_END; ++a) missing_below[a] += missing_below[a - 1];

    std::string text;
    size_t named = 0, unnamed = 0;
    const auto name = [&](const std::string& reason) {
        if (named < SPANS_NAMED) {
            text += reason;
            ++named;
        } else {
            ++unnamed;
        }
    };
    std::vector<unsigned> headerless;
    bool any_placed = false;
    for (size_t i = 0; i < tape.blocks.size(); ++i) {
        const TapeBlockFacts& data = tape.blocks[i];
        const unsigned at = static_cast<unsigned>(i);
        any_placed = any_placed || data.placed;
        if (!tzx_block_carries_data(data.block.id) || data.header) continue;
        // A damaged header was never paired, so it would otherwise be reported as data without a
        // header.
        if (data.header_of < 0 && holds_bytes(data) && data.flag == HEADER_FLAG &&
            data.block.data_length == HEADER_BYTES) {
            name(text_of("; block %u, a header, fails its checksum", at));
            continue;
        }
        if (data.header_of < 0) {
            headerless.push_back(at);
            continue;
        }
        if (!data.has_span || data.placed) continue;
        // Equal counts at both ends mean that no missing address lies in the span, so this block
        // does not explain the gap. The extra entry in the vector allows for a span that ends at
        // 0xFFFF.
        if (missing_below[data.span.last + 1u] == missing_below[data.span.first]) continue;
        const TapeBlockFacts& header = tape.blocks[static_cast<size_t>(data.header_of)];
        name(text_of("; block %u (%s) %s", at, tape_block_title(header).c_str(),
                     unplaced_reason(header, data).c_str()));
    }
    if (unnamed) text += text_of("; and %u more blocks", static_cast<unsigned>(unnamed));
    if (!headerless.empty()) {
        text += headerless.size() == 1 ? "; block " : "; blocks ";
        for (size_t i = 0; i < headerless.size() && i < SPANS_NAMED; ++i)
            text += (i ? ", " : "") + std::to_string(headerless[i]);
        if (headerless.size() > SPANS_NAMED) text += " and more";
        text += headerless.size() == 1
                    ? " is data without a header, which the editor cannot place"
                    : " are data without a header, which the editor cannot place";
    }
    if (!text.empty()) return text;
    if (!any_placed) return "; no CODE block on it loads into 0x4000-0xffff";
    return "; its CODE blocks load only " + spans_text(placed_spans(tape));
}

// The byte at an address the tape holds, or none.
std::optional<uint8_t> held_byte(const TapeContents& tape, const MemoryBanks& banks,
                                 uint16_t address) {
    // Memory that was not loaded is filled with zeros, so the byte alone could not tell a loaded 0
    // from a gap.
    if (!tape.held[address]) return std::nullopt;
    return memory_at(banks, address);
}

}  // namespace

std::string tape_block_title(const TapeBlockFacts& facts) {
    if (!facts.header) return "data";
    switch (facts.header_type) {
    case TYPE_PROGRAM:
        // A start line of 0x8000 or more means that the program does not start by itself, so no
        // LINE is shown.
        if (facts.param1 < 0x8000)
            return text_of("Program %s LINE %u", quoted_name(facts).c_str(),
                           static_cast<unsigned>(facts.param1));
        return "Program " + quoted_name(facts);
    case 1:
        return "Number array " + quoted_name(facts);
    case 2:
        return "Character array " + quoted_name(facts);
    case TYPE_CODE:
        return text_of("CODE %s %u,%u", quoted_name(facts).c_str(),
                       static_cast<unsigned>(facts.param1), static_cast<unsigned>(facts.size));
    default:
        return text_of("header of type %u %s", static_cast<unsigned>(facts.header_type),
                       quoted_name(facts).c_str());
    }
}

std::string tape_missing_text(const TapeContents& tape, const std::vector<AddressSpan>& needed) {
    return spans_text(missing_spans(tape, needed));
}

namespace {

// A failure before the banks are cleared leaves `out` untouched; after that the banks have changed
// even if the result is false. The other fields are set only on success.
bool decode_tape(SnapshotFormat format, std::vector<uint8_t> file, DecodedSnapshot& out,
                 std::string& why) {
    why.clear();
    std::vector<TapeBlock> blocks;
    const bool read = format == SnapshotFormat::TZX ? read_tzx_blocks(file, blocks, why)
                                                    : read_tap_blocks(file, blocks, why);
    if (!read) return false;
    auto tape = std::make_shared<TapeContents>();
    tape->blocks.reserve(blocks.size());
    // One entry for one block, in file order, so an index here is also the block number that
    // messages show.
    for (const TapeBlock& block : blocks) tape->blocks.push_back(facts_of(file, block));
    if (!place_blocks(tape->blocks, why)) return false;

    std::vector<size_t> placed;
    for (size_t i = 0; i < tape->blocks.size(); ++i)
        if (tape->blocks[i].placed) placed.push_back(i);
    // Sorts indexes, not the blocks themselves, because header_of refers to positions in the list.
    std::sort(placed.begin(), placed.end(), [&](size_t a, size_t b) {
        return tape->blocks[a].span.first < tape->blocks[b].span.first;
    });
    // With the spans sorted by start, comparing neighbours is enough: if no neighbours overlap, no
    // two spans do. The message names the shared part, so 0x6000-0x7FFF and 0x7000-0x8FFF give
    // 0x7000-0x7FFF.
    for (size_t k = 1; k < placed.size(); ++k) {
        const AddressSpan& a = tape->blocks[placed[k - 1]].span;
        const AddressSpan& b = tape->blocks[placed[k]].span;
        if (!overlaps(a, b)) continue;
        why = text_of("blocks %u and %u both load %s", static_cast<unsigned>(placed[k - 1]),
                      static_cast<unsigned>(placed[k]),
                      span_text({b.first, std::min(a.last, b.last)}).c_str());
        return false;
    }

    // Clears what the banks held before, so addresses that the tape does not load read as 0.
    for (MemoryBank& bank : *out.banks) bank.fill(0);
    for (const size_t i : placed) {
        const TapeBlockFacts& data = tape->blocks[i];
        const size_t from = file_offset(tape->blocks, data, data.span.first);
        for (uint32_t a = data.span.first; a <= data.span.last; ++a) {
            memory_at(*out.banks, a) = file[from + (a - data.span.first)];
            tape->held[a] = true;
        }
    }

    const std::optional<uint8_t> mark = held_byte(*tape, *out.banks, ENGINE_MARK);
    const std::optional<uint8_t> low = held_byte(*tape, *out.banks, TILE_POINTER);
    const std::optional<uint8_t> high = held_byte(*tape, *out.banks, TILE_POINTER + 1);
    std::optional<uint16_t> tiles;
    // The pointer counts only if the tape holds both bytes; the low one comes first, so 00 90
    // gives 0x9000. Otherwise game_memory_reach gets no value, not one made from filler zeros.
    if (low && high) tiles = static_cast<uint16_t>(*low | *high << 8);
    const std::vector<AddressSpan> missing = missing_spans(*tape, game_memory_reach(mark, tiles));
    if (!missing.empty()) {
        why = "the tape does not load the game's memory at " + spans_text(missing) +
              missing_context(*tape, missing);
        return false;
    }

    out.format = format;
    out.view_banks = VIEW_BANKS;
    // A tape has no bank blocks; encode_tape finds its bytes through `tape` instead.
    out.blocks.clear();
    out.tape = std::move(tape);
    out.file = std::move(file);
    return true;
}

}  // namespace

Resemblance tzx_resemblance(const std::vector<uint8_t>& file) {
    return has_tzx_signature(file) ? Resemblance::SIGNATURE : Resemblance::NONE;
}

// A .tap has no signature, so its content is never taken as a sign of the format.
Resemblance tap_resemblance(const std::vector<uint8_t>&) {
    return Resemblance::NONE;
}

bool decode_tap(std::vector<uint8_t> file, DecodedSnapshot& out, std::string& why) {
    return decode_tape(SnapshotFormat::TAP, std::move(file), out, why);
}

bool decode_tzx(std::vector<uint8_t> file, DecodedSnapshot& out, std::string& why) {
    return decode_tape(SnapshotFormat::TZX, std::move(file), out, why);
}

std::vector<uint8_t> encode_tape(const DecodedSnapshot& loaded, const MemoryBanks& current) {
    // Works on a copy and only overwrites bytes, so the result has the size and block layout of
    // the loaded file.
    std::vector<uint8_t> out = loaded.file;
    if (!loaded.tape) return out;
    const std::vector<TapeBlockFacts>& blocks = loaded.tape->blocks;
    for (const TapeBlockFacts& data : blocks) {
        if (!data.placed) continue;
        bool changed = false;
        for (uint32_t a = data.span.first; a <= data.span.last && !changed; ++a)
            changed = memory_at(current, a) != memory_at(*loaded.banks, a);
        // Without a change, the block is left exactly as it was in the file.
        if (!changed) continue;
        const size_t from = file_offset(blocks, data, data.span.first);
        for (uint32_t a = data.span.first; a <= data.span.last; ++a)
            out[from + (a - data.span.first)] = memory_at(current, a);
        const size_t begin = data.block.data_start;
        // The last byte of the data: a block at offset 100 with 6914 bytes has its checksum at
        // 7013.
        const size_t checksum = begin + data.block.data_length - 1;
        uint8_t sum = 0;
        // Must come after the new bytes are copied in. It sums the flag and the whole data from
        // `out`, as parts that fall in ROM lie outside the span but still count towards the
        // checksum.
        for (size_t k = begin; k < checksum; ++k) sum = static_cast<uint8_t>(sum ^ out[k]);
        out[checksum] = sum;
    }
    return out;
}

bool same_tape_outside_memory(const DecodedSnapshot& a, const DecodedSnapshot& b) {
    // Offsets are compared one for one below, so the files must have the same size as well as the
    // same format.
    if (!a.tape || !b.tape || a.format != b.format || a.file.size() != b.file.size()) return false;
    const std::vector<TapeBlockFacts>& blocks = a.tape->blocks;
    const std::vector<TapeBlockFacts>& other = b.tape->blocks;
    if (blocks.size() != other.size()) return false;
    // The bytes a placed block holds, and its checksum, are memory.
    std::vector<bool> memory(a.file.size(), false);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const TapeBlockFacts& x = blocks[i];
        const TapeBlockFacts& y = other[i];
        // Both tapes must place the same blocks at the same offsets; only then does the map built
        // from `a` also fit the bytes of `b`.
        if (x.block.start != y.block.start || x.block.length != y.block.length ||
            x.placed != y.placed)
            return false;
        if (!x.placed) continue;
        if (x.span.first != y.span.first || x.span.last != y.span.last) return false;
        const size_t from = file_offset(blocks, x, x.span.first);
        for (size_t k = 0; k <= size_t{x.span.last} - x.span.first; ++k) memory[from + k] = true;
        memory[x.block.data_start + x.block.data_length - 1] = true;
    }
    // The flag byte and any data that falls in ROM are not marked, so a difference there counts as
    // a change to the tape.
    for (size_t k = 0; k < a.file.size(); ++k)
        if (!memory[k] && a.file[k] != b.file[k]) return false;
    return true;
}

std::vector<AddressSpan> placed_spans(const TapeContents& tape) {
    std::vector<AddressSpan> spans;
    for (const TapeBlockFacts& facts : tape.blocks)
        if (facts.placed) spans.push_back(facts.span);
    return merge_spans(std::move(spans));
}

std::vector<std::string> tape_block_lines(const TapeContents& tape) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < tape.blocks.size(); ++i) {
        const TapeBlockFacts& facts = tape.blocks[i];
        std::string line =
            text_of("block %u: %s, ", static_cast<unsigned>(i), tzx_block_name(facts.block.id)) +
            byte_count(facts.block.length);
        if (!facts.text.empty()) line += ": \"" + facts.text + "\"";
        // Shorter blocks have no checksum result to show, and the count less 2 would wrap below
        // zero.
        if (holds_bytes(facts) && facts.block.data_length >= 2) {
            line += facts.checksum_ok ? "" : ", checksum fails";
            if (facts.header) {
                line += ", header: " + tape_block_title(facts);
            } else if (facts.header_of >= 0) {
                const TapeBlockFacts& header = tape.blocks[static_cast<size_t>(facts.header_of)];
                line += ", " + byte_count(facts.block.data_length - 2) +
                        text_of(" of data of block %u", static_cast<unsigned>(facts.header_of));
                // Neither case applies to the data of a program or array, or to CODE that does not
                // reach RAM; such a line ends after naming the header block.
                if (facts.placed)
                    line += ", placed at " + span_text(facts.span);
                else if (facts.has_span)
                    line += ", not placed: it " + unplaced_reason(header, facts);
            } else {
                line += ", " + byte_count(facts.block.data_length - 2) +
                        " of data without a header, not placed";
            }
        }
        lines.push_back(line);
    }
    return lines;
}
