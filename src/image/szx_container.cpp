/*
 * Reads the RAM banks of a .szx snapshot into memory and builds an edited file from them again.
 * decode_szx checks the signature and the machine, walks the chunks once and copies RAMP data into
 * the banks, through inflate_bank when it is compressed. The paging bytes from SPCR then settle
 * which three banks make up the view at 0x4000-0xFFFF. The decoded snapshot keeps the whole file
 * and the offsets of the RAMP chunks in view; encode_szx needs both, so it works only on a
 * snapshot that was decoded first, with write_ramp building the new chunk.
 */
#include "image/szx_container.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t FILE_HEADER_SIZE = 8;
constexpr size_t CHUNK_HEADER_SIZE = 8;
constexpr size_t RAMP_HEADER_SIZE = 3;
constexpr uint16_t RAMP_COMPRESSED = 1;

// The groups differ in how decode_szx finds the view: K48 has a fixed one, K128 takes the bank at
// 0xC000 from port 0x7FFD, and PLUS3 must also pass a test of port 0x1FFD. K16 and UNSUPPORTED are
// refused.
enum class Machine : uint8_t { UNSUPPORTED, K16, K48, K128, PLUS3 };

Machine machine_of(uint8_t id) {
    switch (id) {
    case 0:
        return Machine::K16;
    case 1:   // 48K
    case 15:  // NTSC 48K
        return Machine::K48;
    case 2:   // 128K
    case 3:   // +2
    case 7:   // Pentagon 128
    case 16:  // 128Ke
        return Machine::K128;
    case 4:  // +2A
    case 5:  // +3
    case 6:  // +3e
        return Machine::PLUS3;
    default:
        return Machine::UNSUPPORTED;
    }
}

// The machines a .szx can name that the editor does not take, for the
// refusal; nullptr for an id no writer uses.
const char* unsupported_machine_name(uint8_t id) {
    switch (id) {
    case 8:
        return "Timex TC2048";
    case 9:
        return "Timex TC2068";
    case 10:
        return "Scorpion ZS-256";
    case 11:
        return "ZX Spectrum SE";
    case 12:
        return "Timex TS2068";
    case 13:
        return "Pentagon 512";
    case 14:
        return "Pentagon 1024";
    default:
        return nullptr;
    }
}

// Widens the bytes before shifting, so that a top byte of 0x80 or more does not shift into the
// sign of an int. The bytes 03 40 00 00 give 0x4003, or 16387: the length of an uncompressed RAMP
// chunk.
uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Overwrites four bytes that must already exist in `out`; it does not grow the vector.
void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A chunk id for a message: printable characters as they are, others as '?'.
std::string chunk_name(const uint8_t* id) {
    // Only '?' marks that stand for zero bytes are trimmed from the end: "AY" and two zeros gives
    // "AY", while an id that really ends in the character '?' keeps it.
    std::string name;
    for (int i = 0; i < 4; ++i)
        name += id[i] >= 0x20 && id[i] < 0x7F ? static_cast<char>(id[i]) : '?';
    while (!name.empty() && name.back() == '?' && id[name.size() - 1] == 0) name.pop_back();
    return name;
}

// The two overloads follow the argument type: text needs a format with one %s, a number one with
// %u. Anything beyond 159 characters is cut off.
std::string reason(const char* format, const std::string& text) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

std::string reason(const char* format, unsigned number) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer;
}

void write_ramp(const DecodedSnapshot& loaded, const BankBlock& block, const uint8_t* data,
                size_t size, std::vector<uint8_t>& out) {
    // Positions in `out` are kept as indexes, because the inserts and resizes below may move its
    // storage.
    const size_t header = out.size();
    // The chunk id, the flags word and the bank number as they were.
    out.insert(out.end(), loaded.file.begin() + static_cast<std::ptrdiff_t>(block.start),
               loaded.file.begin() + static_cast<std::ptrdiff_t>(block.start + 4));
    // Leaves four bytes for the chunk length, which is known only once the data is packed; the
    // last line fills them in.
    out.resize(header + CHUNK_HEADER_SIZE);
    out.insert(out.end(),
               loaded.file.begin() + static_cast<std::ptrdiff_t>(block.start + CHUNK_HEADER_SIZE),
               loaded.file.begin() +
                   static_cast<std::ptrdiff_t>(block.start + CHUNK_HEADER_SIZE + RAMP_HEADER_SIZE));
    const size_t at = out.size();
    bool stored = false;
    if (block.coding == BlockCoding::ZLIB) {
        // compressBound gives the largest size the result can have. compress2 replaces it with the
        // real size, and the resize after it drops the excess, or the whole attempt if it failed,
        // so that raw data would follow the header directly.
        uLongf packed = compressBound(static_cast<uLong>(size));
        out.resize(at + packed);
        stored = compress2(out.data() + at, &packed, data, static_cast<uLong>(size),
                           Z_DEFAULT_COMPRESSION) == Z_OK;
        out.resize(stored ? at + packed : at);
    }
    if (!stored) {
        // Raw, as the file had it, or when zlib cannot compress (it fails
        // only for want of memory): then the flag says raw too.
        out[at - RAMP_HEADER_SIZE] &= static_cast<uint8_t>(~RAMP_COMPRESSED);
        out.insert(out.end(), data, data + size);
    }
    // The length counts the 3-byte RAMP header and the data but not the chunk header: 3 + 16384 =
    // 16387 for a raw bank.
    put_u32(out, header + 4, static_cast<uint32_t>(out.size() - header - CHUNK_HEADER_SIZE));
}

}  // namespace

bool inflate_bank(const uint8_t* data, size_t size, MemoryBank& bank) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    // One byte of room beyond the bank tells a stream that would give more.
    uint8_t output[BANK_SIZE + 1];
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = output;
    stream.avail_out = sizeof output;
    // Z_FINISH asks for the whole stream in one call, so a stream that is cut short or too long
    // does not end in Z_STREAM_END. The size test also refuses one that ends early or fills the
    // extra byte.
    const int status = inflate(&stream, Z_FINISH);
    const bool whole = status == Z_STREAM_END && stream.total_out == BANK_SIZE;
    inflateEnd(&stream);
    // The bank is written only after the whole stream has proved good, so a failure leaves it as
    // it was.
    if (whole) std::memcpy(bank.data(), output, BANK_SIZE);
    return whole;
}

Resemblance szx_resemblance(const std::vector<uint8_t>& file) {
    return file.size() >= 4 && std::memcmp(file.data(), "ZXST", 4) == 0 ? Resemblance::SIGNATURE
                                                                        : Resemblance::NONE;
}

// `out.banks` must point to banks on entry. A false return can leave some of them overwritten, as
// they are filled during the walk; the format, the file and the block list are set only on
// success.
bool decode_szx(std::vector<uint8_t> file, DecodedSnapshot& out, std::string& why) {
    why.clear();
    if (file.size() < FILE_HEADER_SIZE || std::memcmp(file.data(), "ZXST", 4) != 0) {
        why = "the file does not begin with the .szx signature ZXST";
        return false;
    }
    const Machine machine = machine_of(file[6]);
    if (machine == Machine::K16) {
        why = "a 16K Spectrum has no memory at 0x8000-0xFFFF";
        return false;
    }
    if (machine == Machine::UNSUPPORTED) {
        const char* name = unsupported_machine_name(file[6]);
        why = name ? "a " + std::string(name) +
                         reason(" (.szx machine id %u) is not a 48K or 128K Spectrum", file[6])
                   : reason("the machine (.szx machine id %u) is not a 48K or 128K Spectrum",
                            file[6]);
        return false;
    }
    bool seen[BANK_COUNT] = {};
    // -1 means that no SPCR chunk has given the port yet, which a port value of 0 could not tell
    // apart. Port 0x1FFD starts at 0, which stands for normal paging.
    int port_7ffd = -1;
    int port_1ffd = 0;
    std::vector<BankBlock> ramps;
    MemoryBank scratch;
    size_t position = FILE_HEADER_SIZE;
    while (position < file.size()) {
        if (file.size() - position < CHUNK_HEADER_SIZE) {
            why = "a chunk header is cut short at the end of the file";
            return false;
        }
        const uint8_t* id = file.data() + position;
        const size_t length = read_u32(id + 4);
        const size_t data_start = position + CHUNK_HEADER_SIZE;
        // Compares with the bytes left rather than adding to the position, so a huge length cannot
        // overflow the sum. The header test above keeps the subtraction from going below zero.
        if (file.size() - data_start < length) {
            why = reason("the %s chunk runs past the end of the file", chunk_name(id));
            return false;
        }
        const uint8_t* data = file.data() + data_start;
        if (std::memcmp(id, "SPCR", 4) == 0) {
            if (length >= 2) port_7ffd = data[1];
            if (length >= 3) port_1ffd = data[2];
        } else if (std::memcmp(id, "RAMP", 4) == 0) {
            if (length < RAMP_HEADER_SIZE) {
                why = "a RAMP chunk is too short for its header";
                return false;
            }
            const uint16_t flags = static_cast<uint16_t>(data[0] | (data[1] << 8));
            const uint8_t bank = data[2];
            if (bank >= BANK_COUNT) {
                why = reason("a RAMP chunk holds bank %u, which the machine does not have", bank);
                return false;
            }
            if (seen[bank]) {
                why = reason("bank %u is there twice", bank);
                return false;
            }
            seen[bank] = true;
            const uint8_t* bytes = data + RAMP_HEADER_SIZE;
            const size_t size = length - RAMP_HEADER_SIZE;
            BankBlock block;
            block.start = position;
            block.length = CHUNK_HEADER_SIZE + length;
            block.banks = {bank, 0, 0};
            // Either branch fills `scratch` with exactly one bank or returns, so a bank in `out`
            // never gets partial data.
            if (flags & RAMP_COMPRESSED) {
                block.coding = BlockCoding::ZLIB;
                if (!inflate_bank(bytes, size, scratch)) {
                    why = reason("the zlib data of bank %u does not inflate to 16 KiB", bank);
                    return false;
                }
            } else {
                if (size != BANK_SIZE) {
                    why = reason("the uncompressed RAMP chunk of bank %u is not 16 KiB", bank);
                    return false;
                }
                std::memcpy(scratch.data(), bytes, BANK_SIZE);
            }
            (*out.banks)[bank] = scratch;
            // The block records offsets into the file, not pointers, so it stays valid when the
            // file is moved into `out` at the end.
            ramps.push_back(block);
        }
        position = data_start + length;
    }
    if (machine == Machine::K48) {
        out.view_banks = {5, 2, 0};
    } else {
        if (port_7ffd < 0) {
            why = "no SPCR chunk says which bank is paged at 0xC000";
            return false;
        }
        if (machine == Machine::PLUS3 && (port_1ffd & 1)) {
            why = "the +3 special paging mode puts other memory at 0x4000-0xFFFF";
            return false;
        }
        // The low three bits of port 0x7FFD choose the bank at 0xC000: 0x17 gives bank 7 and the
        // view {5, 2, 7}.
        out.view_banks = {5, 2, static_cast<uint8_t>(port_7ffd & 7)};
    }
    // A 48K file needs only banks 5, 2 and 0; the other machines need all of them, in view or not.
    const uint8_t* needed = machine == Machine::K48 ? out.view_banks.data() : nullptr;
    for (uint8_t i = 0; i < (needed ? 3 : BANK_COUNT); ++i) {
        const uint8_t bank = needed ? needed[i] : i;
        if (!seen[bank]) {
            static constexpr const char* VIEW_AT[3] = {"0x4000", "0x8000", "0xC000"};
            why = reason("the RAMP chunk of bank %u", bank);
            // Adds the address only for a bank in view, as in "the RAMP chunk of bank 2, paged in
            // at 0x8000, is missing". A bank that is paged in twice, such as 5 also at 0xC000, is
            // named at its first place.
            for (size_t page = 0; page < 3; ++page)
                if (out.view_banks[page] == bank) {
                    why += std::string(", paged in at ") + VIEW_AT[page] + ",";
                    break;
                }
            why += " is missing";
            return false;
        }
    }
    out.blocks.clear();
    // Only the chunks of banks in view are listed. A bank that fills two places in the view still
    // has just one entry.
    for (const BankBlock& block : ramps) {
        const uint8_t bank = block.banks[0];
        if (bank == out.view_banks[0] || bank == out.view_banks[1] || bank == out.view_banks[2])
            out.blocks.push_back(block);
    }
    out.format = SnapshotFormat::SZX;
    out.file = std::move(file);
    return true;
}

std::vector<uint8_t> encode_szx(const DecodedSnapshot& loaded, const MemoryBanks& current) {
    return splice_changed_blocks(loaded, current, write_ramp);
}
