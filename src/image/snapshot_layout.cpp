/*
 * Rebuilds a file by walking its blocks in file order, copying the gaps and the unchanged blocks
 * and handing each changed one to the container's writer. The ranges are copied unchecked, so the
 * blocks must be sorted, apart from each other and inside the file.
 */
#include "image/snapshot_layout.h"

namespace {

bool block_changed(const DecodedSnapshot& loaded, const BankBlock& block,
                   const MemoryBanks& current) {
    for (int i = 0; i < block.bank_count; ++i) {
        const uint8_t bank = block.banks[static_cast<size_t>(i)];
        // Contents are compared, not edits counted, so a byte changed and then put back leaves the
        // block as loaded.
        if (current[bank] != (*loaded.banks)[bank]) return true;
    }
    return false;
}

}  // namespace

std::vector<uint8_t> splice_changed_blocks(const DecodedSnapshot& loaded,
                                           const MemoryBanks& current, BlockWriter write) {
    const std::vector<uint8_t>& file = loaded.file;
    std::vector<uint8_t> out;
    out.reserve(file.size() + BANK_SIZE);
    size_t position = 0;
    std::vector<uint8_t> data;
    for (const BankBlock& block : loaded.blocks) {
        out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(position),
                   file.begin() + static_cast<std::ptrdiff_t>(block.start));
        const auto block_begin = file.begin() + static_cast<std::ptrdiff_t>(block.start);
        if (!block_changed(loaded, block, current)) {
            out.insert(out.end(), block_begin,
                       block_begin + static_cast<std::ptrdiff_t>(block.length));
        } else {
            data.clear();
            for (int i = 0; i < block.bank_count; ++i) {
                const MemoryBank& bank = current[block.banks[static_cast<size_t>(i)]];
                data.insert(data.end(), bank.begin(), bank.end());
            }
            write(loaded, block, data.data(), data.size(), out);
        }
        // Counts in the loaded file, whatever length the writer produced: a .sna's first block
        // gives 27 + 16384 = 16411.
        position = block.start + block.length;
    }
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(position), file.end());
    return out;
}
