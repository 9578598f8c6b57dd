// The .z80 and .szx readers, and the .sna one they fall back to, on any
// file. The first byte picks the file's name (.z80, .szx, .sna or none), and
// with it the format a file without a signature is read as; the rest is the
// file. A file that loads saves back byte for byte in every format, and an
// edit in one page changes nothing of the file but the block that holds
// that page's bank; a file that does not load leaves the image as it was.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
#include "image/snapshot_detect.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "snapshot_formats_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::string names[] = {fuzz_scratch_path("game.z80"),
                                        fuzz_scratch_path("game.szx"),
                                        fuzz_scratch_path("game.sna"), fuzz_scratch_path("game")};
    const std::string& input = names[data[0] & 3];
    const std::vector<uint8_t> file(data + 1, data + size);
    if (!write_file(input, file)) return 0;

    auto image = std::make_unique<SnapshotImage>();
    // A known image that a failed load must leave alone.
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a)
        image->poke_byte(static_cast<uint16_t>(a), static_cast<uint8_t>(a * 5 + (a >> 9)));
    const std::vector<uint8_t> before = image->encode();

    image->set_path(input);
    const bool loaded = image->load();
    const std::vector<uint8_t> after = image->encode();
    if (!loaded) {
        check(after == before, "a failed load changed the image");
        check(std::string(image->extension()) == ".sna", "a failed load changed the format");
        return 0;
    }
    check(after == file, "a loaded file does not save back byte for byte");
    // One byte changed at 0x8001: only the block of the bank shown there
    // may be written anew; what lies before and after it stays.
    {
        DecodedSnapshot decoded;
        std::string why;
        check(decode_snapshot_any(file, input.c_str(), decoded, why),
              "a loaded file does not decode again");
        const uint8_t bank = decoded.view_banks[1];
        const BankBlock* holder = nullptr;
        for (const BankBlock& block : decoded.blocks)
            for (int i = 0; i < block.bank_count; ++i)
                if (block.banks[static_cast<size_t>(i)] == bank) holder = &block;
        check(holder != nullptr, "no block holds the bank at 0x8000");
        image->poke_byte(0x8001, static_cast<uint8_t>(~image->peek_byte(0x8001)));
        const std::vector<uint8_t> one = image->encode();
        image->poke_byte(0x8001, static_cast<uint8_t>(~image->peek_byte(0x8001)));
        const size_t end = holder->start + holder->length;
        const size_t tail = file.size() - end;
        check(
            one.size() >= holder->start + tail &&
                std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(holder->start),
                           one.begin()) &&
                std::equal(file.end() - static_cast<std::ptrdiff_t>(tail), file.end(),
                           one.end() - static_cast<std::ptrdiff_t>(tail)),
            "an edit in one bank changed the file outside that bank's block");
        check(image->encode() == file, "an edit undone does not give the file back");
    }
    // An edit in each page saves in the same format and reads back.
    for (const uint16_t a : {0x4000, 0x8001, 0xFFFF})
        image->poke_byte(a, static_cast<uint8_t>(~image->peek_byte(a)));
    const std::vector<uint8_t> edited = image->encode();
    const std::string extension = image->extension();
    check(write_file(input, edited), "cannot write the edited file");
    const uint8_t low = image->peek_byte(0x4000), middle = image->peek_byte(0x8001),
                  high = image->peek_byte(0xFFFF);
    image = std::make_unique<SnapshotImage>();
    image->set_path(input);
    check(image->load(), "the edited file does not load");
    check(extension == image->extension(), "the edited file loads as another format");
    check(image->peek_byte(0x4000) == low && image->peek_byte(0x8001) == middle &&
              image->peek_byte(0xFFFF) == high,
          "the edit does not read back");
    check(image->encode() == edited, "the edited file does not save back byte for byte");
    return 0;
}
