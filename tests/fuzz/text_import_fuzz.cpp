// The text import on any text, over a 16K or a 48K game (the first byte
// chooses). A text that is refused leaves the image as it was; a text that
// is taken gives an image whose own export is taken back without a change.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "exchange/game_text.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const bool is_48k = (input.byte() & 1) != 0;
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
    const std::string again = export_game_text(*image);
    int changed = -1;
    check(import_game_text(*image, again, "again.txt", error, &changed), "an export is refused");
    check(changed == 0 && image->encode() == imported, "an export changes the image");
    return 0;
}
