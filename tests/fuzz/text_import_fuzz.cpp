// The text import on any text, over a 16K or a 48K game (bit 0 of the first
// byte chooses). A text that is refused leaves the image as it was; a text
// that is taken writes only values its fields allow (a cell type the engine
// offers, a sprite on the map, 1 to 42 levels; a value out of range only
// where the image held it already) and gives an image whose own export is
// taken back without a change. With bit 1 set the rest is no text but
// changes to the game (address low, high, value), and the export of that
// image must import back without changing a byte, whatever it holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "exchange/game_text.h"
#include "exchange/level_facts.h"
#include "fixtures/snapshot_builder.h"
#include "fuzz_input.h"
#include "image/snapshot_image.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "text_import_fuzz: %s\n", what);
    std::abort();
}

const SnapshotBuilder& game(bool is_48k) {
    static const SnapshotBuilder small = demo_snapshot();
    static const SnapshotBuilder large = [] {
        SnapshotBuilder built(FixtureEngine::K48);
        for (int level = 0; level < 42; ++level) {
            built.cell(level, level % 24, level % 32, 9)
                .cell(level, 3, 3, static_cast<uint8_t>(level));
            built.sprite_position(3, level, level % 24, 5);
        }
        built.level_count(12).word(0x6FD7 + 8 * 7 + 2, 0xFFFF);
        return built;
    }();
    return is_48k ? large : small;
}

// Every value the import changed is one its field allows.
void check_allowed_values(const SnapshotImage& image, bool is_48k) {
    const SnapshotBuilder& original = game(is_48k);
    for (int level = 0; level < max_level_count(image); ++level) {
        const uint16_t map = level_map_address(image, level);
        for (uint16_t i = 0; i < MAP_SIZE; ++i) {
            const auto address = static_cast<uint16_t>(map + i);
            const uint8_t cell = image.peek_byte(address);
            check(cell == original.at(address) || cell < offered_cell_types(image),
                  "a cell type the engine does not offer was imported");
        }
        for (const TextSprite& sprite : TEXT_SPRITES) {
            const auto address = static_cast<uint16_t>(LEVEL_RECORDS + 8 * level + 2 * sprite.slot);
            const uint16_t word = get_level_word(image, sprite.slot, level);
            const auto stored =
                static_cast<uint16_t>(original.at(address) | original.at(address + 1) << 8);
            int16_t row = 0, column = 0;
            check(word == stored || word_on_map(word, &row, &column),
                  "a sprite off the map was imported");
        }
    }
    if (is_48k)
        check(level_count(image) == original.at(LEVEL_COUNT_ADDRESS) ||
                  (level_count(image) >= 1 && level_count(image) <= LEVELS_48K),
              "a level count outside 1-42 was imported");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t mode = input.byte();
    const bool is_48k = (mode & 1) != 0;
    if (mode & 2) {
        const auto image = std::make_unique<SnapshotImage>();
        game(is_48k).poke_into_image(*image);
        while (input.left() >= 3) {
            const uint16_t address = input.word();
            image->poke_byte(address, input.byte());
        }
        const std::vector<uint8_t> before = image->encode();
        std::string error;
        int changed = -1;
        check(import_game_text(*image, export_game_text(*image), "export.txt", error, &changed),
              "the export of an image is refused");
        check(changed == 0 && image->encode() == before, "the export of an image changes it");
        return 0;
    }
    const std::vector<uint8_t> bytes = input.rest();
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    const auto image = std::make_unique<SnapshotImage>();
    game(is_48k).poke_into_image(*image);
    const std::vector<uint8_t> before = image->encode();
    std::string error;
    if (!import_game_text(*image, text, "fuzz.txt", error)) {
        check(image->encode() == before, "a refused text changed the image");
        check(error.rfind("fuzz.txt:", 0) == 0, "a refusal does not name the text and line");
        return 0;
    }
    const std::vector<uint8_t> imported = image->encode();
    check_allowed_values(*image, is_48k);
    const std::string again = export_game_text(*image);
    int changed = -1;
    check(import_game_text(*image, again, "again.txt", error, &changed), "an export is refused");
    check(changed == 0 && image->encode() == imported, "an export changes the image");
    return 0;
}
