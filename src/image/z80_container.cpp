/*
 * Turns the bytes of a .z80 snapshot into RAM banks and writes changed blocks back in the coding
 * they had. decode_z80 tells the versions apart by the program counter and hands the file to one
 * of two decoders, which fill the banks, the view and the block list of `out`. The file itself
 * moves into `out` only once that has succeeded. Saving depends on it: write_block looks up the
 * version and the page number in the kept file, at the offset each block recorded. After a refusal
 * `why` holds the reason and `out` may be partly filled, so its contents must not be used.
 */
#include "image/z80_container.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "image/z80_rle.h"

namespace {

constexpr size_t V1_HEADER_SIZE = 30;
constexpr size_t V1_MEMORY_SIZE = 3 * BANK_SIZE;
constexpr size_t V1_END_MARKER_SIZE = 4;
constexpr uint16_t RAW_BLOCK = 0xFFFF;

// PLUS3 is paged like K128 and has the same eight RAM pages; it is kept apart for the special
// paging test in decode_later_version.
enum class Machine : uint8_t { UNSUPPORTED, K48, K128, PLUS3 };

// The same number can mean different machines in the two header versions: 3 is a 128K in version 2
// but still a 48K in version 3. Numbers above the version's own range fall through to the shared
// switch, so 5 in a version 2 header ends as UNSUPPORTED.
Machine machine_of(uint8_t hardware, bool version2) {
    if (version2) {
        if (hardware <= 2) return Machine::K48;  // 48K, with Interface 1, SamRam
        if (hardware <= 4) return Machine::K128;
    } else {
        if (hardware <= 3) return Machine::K48;  // 48K, Interface 1, SamRam, M.G.T.
        if (hardware <= 6) return Machine::K128;
    }
    switch (hardware) {
    case 7:   // +3
    case 8:   // +3, as some writers call it
    case 13:  // +2A
        return Machine::PLUS3;
    case 9:   // Pentagon 128
    case 12:  // +2
        return Machine::K128;
    default:
        return Machine::UNSUPPORTED;
    }
}

// Formats with one or two numbers; a format that uses only the first leaves `b` unread, which
// printf allows. Text beyond 159 characters is cut off, not written past the buffer.
std::string format_reason(const char* format, unsigned a, unsigned b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string byte_count(size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// The machines a version 3 header can name that the editor does not take,
// for the refusal; nullptr for a number no writer uses.
const char* unsupported_machine_name(uint8_t hardware) {
    switch (hardware) {
    case 10:
        return "Scorpion ZS-256";
    case 11:
        return "Didaktik Kompakt";
    case 14:
        return "Timex TC2048";
    case 15:
        return "Timex TC2068";
    case 128:
        return "Timex TS2068";
    default:
        return nullptr;
    }
}

// A page of the file as a message names it: the bank and where the 48K
// view shows it, or which 128K bank it is.
std::string page_description(Machine machine, uint8_t page,
                             const std::array<uint8_t, 3>& view_banks) {
    static constexpr const char* VIEW_AT[3] = {"0x4000", "0x8000", "0xC000"};
    if (machine == Machine::K48) {
        for (size_t i = 0; i < 3; ++i)
            if (page == (i == 0 ? 8 : i == 1 ? 4 : 5))
                return format_reason("page %u (the memory at ", page) + VIEW_AT[i] + ")";
        return format_reason("page %u", page);
    }
    const unsigned bank = page >= 3 && page <= 10 ? page - 3u : 0u;
    if (page < 3 || page > 10) return format_reason("page %u", page);
    // The first match wins, so a bank shown twice is named by its lower address. The trailing
    // comma fits the caller's sentence: "bank 0 (page 3), paged in at 0xC000, is missing".
    for (size_t i = 0; i < 3; ++i)
        if (view_banks[i] == bank)
            return format_reason("bank %u (page %u), paged in at ", bank, page) + VIEW_AT[i] + ",";
    return format_reason("bank %u (page %u)", bank, page);
}

// Needs at least 30 bytes in `file`, which decode_z80 has checked; otherwise the subtraction for
// `available` would wrap. All 48K become a single block over three banks, so a change in one bank
// means coding the whole memory again.
bool decode_version_1(std::vector<uint8_t>& file, DecodedSnapshot& out, std::string& why) {
    // A flag byte of 0xFF counts as 1. Taken as it stands it would have bit 5 set, and uncoded
    // memory would be run through the decoder.
    const uint8_t flags = file[12] == 0xFF ? 1 : file[12];
    const uint8_t* data = file.data() + V1_HEADER_SIZE;
    const size_t available = file.size() - V1_HEADER_SIZE;
    std::vector<uint8_t> memory(V1_MEMORY_SIZE);
    BankBlock block;
    block.start = V1_HEADER_SIZE;
    block.banks = {5, 2, 0};
    block.bank_count = 3;
    if (flags & 0x20) {
        size_t consumed = 0;
        const RleStatus status =
            z80_rle_decode(data, available, memory.data(), memory.size(), &consumed);
        if (status == RleStatus::OVERRUN) {
            why = "a run-length sequence runs past the end of the 48K memory";
            return false;
        }
        if (status == RleStatus::SHORT_DATA) {
            why = "the memory data ends before 48K";
            return false;
        }
        // The coded memory ends with the marker 00 ED ED 00, and the file
        // with the marker: anything else means the header only looks like
        // a .z80 one, or the file was cut or added to.
        const size_t left = available - consumed;
        const uint8_t* end = data + consumed;
        // The length test comes first so that the four marker bytes are read only when they exist.
        if (left < V1_END_MARKER_SIZE || end[0] != 0 || end[1] != 0xED || end[2] != 0xED ||
            end[3] != 0) {
            why = "the end marker 00 ED ED 00 of the coded 48K is not where the memory ends";
            return false;
        }
        if (left > V1_END_MARKER_SIZE) {
            why = byte_count(left - V1_END_MARKER_SIZE) +
                  " more after the end marker of the coded 48K, where the file should end";
            return false;
        }
        // The length stops short of the end marker, so a rewritten block never includes it and
        // write_block need not produce one.
        block.length = consumed;
        block.coding = BlockCoding::Z80_RLE;
    } else {
        if (available < V1_MEMORY_SIZE) {
            why = "the memory data ends before 48K";
            return false;
        }
        if (available > V1_MEMORY_SIZE) {
            why = byte_count(available - V1_MEMORY_SIZE) +
                  " more after the uncoded 48K, where the file should end";
            return false;
        }
        std::copy(data, data + V1_MEMORY_SIZE, memory.begin());
        block.length = V1_MEMORY_SIZE;
    }
    // The end marker after coded memory is kept as it stands.
    for (size_t page = 0; page < 3; ++page)
        std::copy(memory.begin() + static_cast<std::ptrdiff_t>(page * BANK_SIZE),
                  memory.begin() + static_cast<std::ptrdiff_t>((page + 1) * BANK_SIZE),
                  (*out.banks)[block.banks[page]].begin());
    out.view_banks = {5, 2, 0};
    out.blocks = {block};
    return true;
}

// The bank a page holds on this machine, or -1 for a ROM or unknown page.
int bank_of_page(Machine machine, uint8_t page) {
    if (machine == Machine::K48) {
        switch (page) {
        case 8:
            return 5;
        case 4:
            return 2;
        case 5:
            return 0;
        default:
            return -1;
        }
    }
    return page >= 3 && page <= 10 ? page - 3 : -1;
}

// Walks the header, then the chain of memory blocks up to the end of the file, and finally checks
// that no RAM page was left out. Each size test stands before the reads or subtractions that rely
// on it, and has to stay there.
bool decode_later_version(std::vector<uint8_t>& file, DecodedSnapshot& out, std::string& why) {
    if (file.size() < 32) {
        why = "the .z80 header is cut short";
        return false;
    }
    const size_t extra = static_cast<size_t>(file[30] | (file[31] << 8));
    if (extra != 23 && extra != 54 && extra != 55) {
        why = format_reason("the .z80 header has an unknown length (%u bytes)",
                            static_cast<unsigned>(extra));
        return false;
    }
    // The length field counts the bytes after itself, so 23 gives a first block at offset 55, and
    // 54 or 55 gives 86 or 87.
    const size_t header_end = 32 + extra;
    if (file.size() < header_end) {
        why = "the .z80 header is cut short";
        return false;
    }
    const uint8_t hardware = file[34];
    const Machine machine = machine_of(hardware, extra == 23);
    if (machine == Machine::UNSUPPORTED) {
        // The names belong to version 3 numbering, so a version 2 header gets the message with the
        // number alone.
        const char* name = extra == 23 ? nullptr : unsupported_machine_name(hardware);
        why = name ? std::string("a ") + name +
                         format_reason(" (.z80 hardware type %u) is not a 48K or 128K Spectrum",
                                       hardware)
                   : format_reason(
                         "the machine (.z80 hardware type %u) is not a 48K or 128K Spectrum",
                         hardware);
        return false;
    }
    if (machine == Machine::K48 && (file[37] & 0x80)) {
        why = "a 16K Spectrum has no memory at 0x8000-0xFFFF";
        return false;
    }
    // Offset 86 belongs to the header only when the further length is 55; with 54 it is already
    // the first byte of the memory blocks.
    if (machine == Machine::PLUS3 && extra == 55 && (file[86] & 1)) {
        why = "the +3 special paging mode puts other memory at 0x4000-0xFFFF";
        return false;
    }
    const uint8_t paged = file[35] & 7;
    // On a 128K machine the low three bits of byte 35 choose the bank at 0xC000. They can choose 5
    // or 2 again, giving a view such as {5, 2, 5}, where one bank appears at two addresses.
    out.view_banks = machine == Machine::K48 ? std::array<uint8_t, 3>{5, 2, 0}
                                             : std::array<uint8_t, 3>{5, 2, paged};
    bool seen[BANK_COUNT] = {};
    out.blocks.clear();
    MemoryBank scratch;
    size_t position = header_end;
    while (position < file.size()) {
        if (file.size() - position < 3) {
            why = "a memory block header is cut short";
            return false;
        }
        const uint16_t coded = static_cast<uint16_t>(file[position] | (file[position + 1] << 8));
        const uint8_t page = file[position + 2];
        // The length is stored low byte first: 10 27 is 0x2710, or 10,000 coded bytes, and the
        // block takes 10,003 with its header.
        const size_t length = coded == RAW_BLOCK ? BANK_SIZE : coded;
        const size_t data_start = position + 3;
        if (file.size() - data_start < length) {
            why = format_reason("the memory block of page %u runs past the end of the file", page);
            return false;
        }
        // Pages 0-2 and 11 hold ROMs, 3-10 RAM; no writer makes another,
        // nor a block that holds nothing.
        if (page > 11) {
            why = format_reason("a memory block names page %u, which no Spectrum has", page);
            return false;
        }
        if (length == 0) {
            why = format_reason("the memory block of page %u is empty", page);
            return false;
        }
        const int bank = bank_of_page(machine, page);
        // Pages without a RAM bank on this machine are stepped over: they get no block and their
        // bytes are not decoded.
        if (bank >= 0) {
            if (seen[bank]) {
                why = format_reason("page %u is there twice", page);
                return false;
            }
            seen[bank] = true;
            const uint8_t* data = file.data() + data_start;
            BankBlock block;
            block.start = position;
            block.length = 3 + length;
            block.banks = {static_cast<uint8_t>(bank), 0, 0};
            if (coded == RAW_BLOCK) {
                std::copy(data, data + BANK_SIZE, scratch.begin());
            } else {
                block.coding = BlockCoding::Z80_RLE;
                size_t consumed = 0;
                const RleStatus status =
                    z80_rle_decode(data, length, scratch.data(), BANK_SIZE, &consumed);
                if (status == RleStatus::OVERRUN) {
                    why = format_reason("a run-length sequence in page %u runs past 16 KiB", page);
                    return false;
                }
                if (status == RleStatus::SHORT_DATA) {
                    why = format_reason("the memory block of page %u holds less than 16 KiB", page);
                    return false;
                }
                // A full bank with input left over is refused, because those extra bytes would be
                // lost as soon as the block was coded anew.
                if (consumed != length) {
                    why = format_reason("the memory block of page %u is longer than its 16 KiB",
                                        page);
                    return false;
                }
            }
            const auto in_view = std::find(out.view_banks.begin(), out.view_banks.end(), bank);
            // Banks outside the view are decoded too, so that damage in them is found, but they
            // are neither copied to `out` nor listed as blocks.
            if (in_view != out.view_banks.end()) {
                (*out.banks)[static_cast<size_t>(bank)] = scratch;
                out.blocks.push_back(block);
            }
        }
        position = data_start + length;
    }
    // Every RAM page of the machine must be there, in the view or not.
    static constexpr uint8_t PAGES_48K[] = {8, 4, 5};
    static constexpr uint8_t PAGES_128K[] = {3, 4, 5, 6, 7, 8, 9, 10};
    const uint8_t* pages = machine == Machine::K48 ? PAGES_48K : PAGES_128K;
    const size_t page_count = machine == Machine::K48 ? 3 : 8;
    for (size_t i = 0; i < page_count; ++i) {
        const int bank = bank_of_page(machine, pages[i]);
        // `bank` is a valid index here, since each page in the two lists maps to a bank on its
        // machine.
        if (!seen[bank]) {
            why = "the memory block of " + page_description(machine, pages[i], out.view_banks) +
                  " is missing";
            return false;
        }
    }
    return true;
}

// Appends one block to `out`, raw or coded as it was when loaded. Version 1 memory has no block
// header, so only the bytes are written there; later versions get the three header bytes as well.
void write_block(const DecodedSnapshot& loaded, const BankBlock& block, const uint8_t* data,
                 size_t size, std::vector<uint8_t>& out) {
    const bool version1 = loaded.file[6] != 0 || loaded.file[7] != 0;
    if (version1) {
        if (block.coding == BlockCoding::Z80_RLE)
            z80_rle_encode(data, size, out);
        else
            out.insert(out.end(), data, data + size);
        return;
    }
    // A later version's block starts at its header, so the page number lies two bytes in.
    const uint8_t page = loaded.file[block.start + 2];
    if (block.coding == BlockCoding::RAW) {
        out.push_back(0xFF);
        out.push_back(0xFF);
        out.push_back(page);
        out.insert(out.end(), data, data + size);
        return;
    }
    // The coded length is known only after coding, so three bytes are held open and filled in
    // afterwards. A bank of equal bytes codes to 65 runs, 260 bytes, stored as 04 01. The place is
    // kept as an index because the vector may move as it grows.
    const size_t header = out.size();
    out.resize(header + 3);
    z80_rle_encode(data, size, out);
    // A bank codes to at most 5/3 of its size, well below 0xFFFF.
    const size_t length = out.size() - header - 3;
    out[header] = static_cast<uint8_t>(length & 0xFF);
    out[header + 1] = static_cast<uint8_t>(length >> 8);
    out[header + 2] = page;
}

// A version 2 or 3 header: program counter 0 and a known further length.
bool later_version_shape(const std::vector<uint8_t>& file) {
    if (file.size() < 32 || file[6] != 0 || file[7] != 0) return false;
    const unsigned extra = static_cast<unsigned>(file[30] | (file[31] << 8));
    return extra == 23 || extra == 54 || extra == 55;
}

// A compressed version 1 file: the compression bit, a program counter, and
// the end marker 00 ED ED 00 closing the file.
bool version1_shape(const std::vector<uint8_t>& file) {
    // 34 bytes are the 30-byte header and the four of the marker. An uncompressed version 1 file
    // fails this shape test, though decode_z80 would still read it.
    if (file.size() < 34) return false;
    if (file[6] == 0 && file[7] == 0) return false;
    const uint8_t flags = file[12] == 0xFF ? 1 : file[12];
    const uint8_t* end = file.data() + file.size() - 4;
    return (flags & 0x20) && end[0] == 0 && end[1] == 0xED && end[2] == 0xED && end[3] == 0;
}

}  // namespace

Resemblance z80_resemblance(const std::vector<uint8_t>& file) {
    if (later_version_shape(file)) return Resemblance::CLOSE_SHAPE;
    if (version1_shape(file)) return Resemblance::LOOSE_SHAPE;
    return Resemblance::NONE;
}

// Takes the file by value so that it can be moved into `out` at the end; the decoders only read
// it. `out.banks` must already point to banks, as the decoders write through it.
bool decode_z80(std::vector<uint8_t> file, DecodedSnapshot& out, std::string& why) {
    why.clear();
    if (file.size() < V1_HEADER_SIZE) {
        why = "the file is too short for a .z80 header";
        return false;
    }
    const bool version1 = file[6] != 0 || file[7] != 0;
    const bool ok =
        version1 ? decode_version_1(file, out, why) : decode_later_version(file, out, why);
    if (!ok) return false;
    out.format = SnapshotFormat::Z80;
    out.file = std::move(file);
    return true;
}

std::vector<uint8_t> encode_z80(const DecodedSnapshot& loaded, const MemoryBanks& current) {
    return splice_changed_blocks(loaded, current, write_block);
}
