#include "image/sna_container.h"

#include <algorithm>

namespace {

constexpr size_t HEADER_SIZE = 27;

// The bank at 0xC000 of a 128K file, or -1 when the file is not one: its
// size must fit the bank (a bank 5 or 2 paged at 0xC000 is saved twice, so
// only the longer file has room for it).
int paged_bank_128k(const std::vector<uint8_t>& file) {
    if (file.size() != SNA_128K_SIZE && file.size() != SNA_128K_LONG_SIZE) return -1;
    const int bank = file[SNA_48K_SIZE + 2] & 7;
    const bool twice = bank == 5 || bank == 2;
    return twice == (file.size() == SNA_128K_LONG_SIZE) ? bank : -1;
}

void write_raw(const DecodedSnapshot&, const BankBlock&, const uint8_t* data, size_t size,
               std::vector<uint8_t>& out) {
    out.insert(out.end(), data, data + size);
}

}  // namespace

Resemblance sna_resemblance(const std::vector<uint8_t>& file) {
    return file.size() >= SNA_48K_SIZE ? Resemblance::FITS : Resemblance::TOO_SHORT;
}

bool decode_sna(std::vector<uint8_t> file, DecodedSnapshot& out, std::string& why) {
    why.clear();
    if (file.size() < SNA_48K_SIZE) return false;  // reported without a reason
    const int paged = paged_bank_128k(file);
    out.format = SnapshotFormat::SNA;
    out.view_banks = {5, 2, static_cast<uint8_t>(paged < 0 ? 0 : paged)};
    out.blocks.clear();
    for (size_t page = 0; page < 3; ++page) {
        const uint8_t bank = out.view_banks[page];
        BankBlock block;
        block.start = HEADER_SIZE + page * BANK_SIZE;
        block.length = BANK_SIZE;
        block.banks = {bank, 0, 0};
        out.blocks.push_back(block);
        // A bank saved twice shows its first copy; the second is rewritten
        // from it when the bank changes.
        if (page < 2 || (bank != 5 && bank != 2)) {
            const auto from = file.begin() + static_cast<std::ptrdiff_t>(block.start);
            std::copy(from, from + BANK_SIZE, (*out.banks)[bank].begin());
        }
    }
    out.file = std::move(file);
    return true;
}

std::vector<uint8_t> encode_sna(const DecodedSnapshot& loaded, const MemoryBanks& current) {
    return splice_changed_blocks(loaded, current, write_raw);
}
