// The .tap and .tzx readers on any file. The first byte's low bit picks the
// name (.tap or .tzx), the rest is the file. A tape that loads saves back
// byte for byte; an edit of one byte it places changes, in the saved file,
// only that byte and the checksum of the block that holds it, and the block
// checks again; a tape that does not load leaves the image as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
#include "image/held_memory.h"
#include "image/snapshot_image.h"
#include "image/tape_container.h"
#include "support/editor_run.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "tape_fuzz: %s\n", what);
    std::abort();
}

// The block whose loader bytes hold a file offset, or null.
const TapeBlockFacts* block_holding(const TapeContents& tape, size_t offset) {
    for (const TapeBlockFacts& facts : tape.blocks)
        if (offset >= facts.block.data_start &&
            offset < facts.block.data_start + facts.block.data_length)
            return &facts;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::string names[] = {fuzz_scratch_path("game.tap"),
                                        fuzz_scratch_path("game.tzx")};
    const std::string& input = names[data[0] & 1];
    const std::vector<uint8_t> file(data + 1, data + size);
    if (!write_file(input, file)) return 0;

    auto image = std::make_unique<SnapshotImage>();
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a)
        image->poke_byte(static_cast<uint16_t>(a), static_cast<uint8_t>(a * 3 + (a >> 8)));
    const std::vector<uint8_t> before = image->encode();

    image->set_path(input);
    if (!image->load()) {
        check(image->encode() == before, "a failed load changed the image");
        check(image->tape() == nullptr, "a failed load left a tape");
        return 0;
    }
    check(image->encode() == file, "a loaded tape does not save back byte for byte");
    const TapeContents* tape = image->tape();
    check(tape != nullptr, "a loaded tape is not a tape");
    check(game_memory_not_held(*image).empty(), "a tape loaded without the game's memory");

    // One placed byte, chosen by the input, inverted.
    std::vector<uint16_t> held;
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a)
        if (image_holds(*image, static_cast<uint16_t>(a))) held.push_back(static_cast<uint16_t>(a));
    check(!held.empty(), "a loaded tape holds nothing");
    const uint16_t address = held[(size * 7919u) % held.size()];
    image->poke_byte(address, static_cast<uint8_t>(~image->peek_byte(address)));
    const std::vector<uint8_t> edited = image->encode();
    check(edited.size() == file.size(), "an edit changed the tape's length");
    std::vector<size_t> changed;
    for (size_t i = 0; i < file.size(); ++i)
        if (edited[i] != file[i]) changed.push_back(i);
    check(!changed.empty() && changed.size() <= 2, "an edit changed other bytes than two");
    const TapeBlockFacts* facts = block_holding(*tape, changed[0]);
    check(facts != nullptr && facts->placed, "an edit landed outside a placed block");
    const size_t checksum = facts->block.data_start + facts->block.data_length - 1;
    check(changed.back() <= checksum && (changed.size() == 1 || changed[1] == checksum),
          "an edit changed a byte outside its block's data and checksum");
    uint8_t sum = 0;
    for (size_t i = facts->block.data_start; i <= checksum; ++i)
        sum = static_cast<uint8_t>(sum ^ edited[i]);
    check(sum == 0, "the edited block fails its checksum");

    check(write_file(input, edited), "cannot write the edited tape");
    const uint8_t value = image->peek_byte(address);
    image = std::make_unique<SnapshotImage>();
    image->set_path(input);
    check(image->load(), "the edited tape does not load");
    check(image->peek_byte(address) == value, "the edit does not read back");
    check(image->encode() == edited, "the edited tape does not save back byte for byte");
    return 0;
}
