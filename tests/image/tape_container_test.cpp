// Tapes as images of the game: the CODE blocks of a .tap or .tzx placed in
// memory as LOAD "" CODE places them, saved back byte for byte, an edit
// reaching only its own block and that block's checksum, and every tape
// that does not hold the game, or is malformed, refused with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/game_tapes.h"
#include "fixtures/snapshot_builder.h"
#include "image/held_memory.h"
#include "image/snapshot_detect.h"
#include "image/snapshot_image.h"
#include "image/tape_container.h"
#include "support/editor_run.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A 48K game whose memory is not all alike, so misplaced bytes show.
SnapshotBuilder game_48k() {
    SnapshotBuilder image(FixtureEngine::K48);
    for (int level = 0; level < 42; ++level)
        for (int i = 0; i < 768; i += 7) image.cell(level, i / 32, i % 32, uint8_t(level + i));
    image.tile(3, {1, 2, 3, 4, 5, 6, 7, 8});
    image.sprite_position(3, 0, 5, 6);
    return image;
}

SnapshotBuilder game_16k() {
    SnapshotBuilder image(FixtureEngine::K16);
    for (int level = 0; level < 4; ++level) image.fill_map(level, uint8_t(level + 1));
    image.tile(2, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81});
    return image;
}

// The usual ways the game is put on tape.
const std::vector<TapeCode> ONE_48K_BLOCK = {{"mmorris", 0x6000, 0xA000}};
const std::vector<TapeCode> TWO_48K_BLOCKS = {{"engine", 0x6000, 0x2000},
                                              {"levels", 0x8000, 0x7E00}};
const std::vector<TapeCode> ONE_16K_BLOCK = {{"mmorris", 0x6000, 0x2000}};

struct TapeFile {
    const char* name;
    const char* file_name;
    Bytes bytes;
    SnapshotBuilder image;
};

std::vector<TapeFile> game_tapes() {
    const SnapshotBuilder k48 = game_48k();
    const SnapshotBuilder k16 = game_16k();
    const Bytes one = game_tap(k48.bytes(), ONE_48K_BLOCK);
    const Bytes two = game_tap(k48.bytes(), TWO_48K_BLOCKS);
    const Bytes small = game_tap(k16.bytes(), ONE_16K_BLOCK);
    return {
        {"48K in one block", "game.tap", one, k48},
        {"48K in two blocks", "game.tap", two, k48},
        {"16K", "game.tap", small, k16},
        // The loader may load below 0x4000 too: that part goes to the ROM.
        {"from 0x3f00", "game.tap", game_tap(k16.bytes(), {{"mm", 0x3F00, 0x4100}}), k16},
        {"48K .tzx with extra blocks", "game.tzx", tzx_with_extras(two), k48},
        {"16K .tzx, named .TZX", "GAME.TZX", tzx_with_extras(small), k16},
    };
}

class Tapes : public ::testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir(); }
    void TearDown() override { fs::remove_all(dir); }
    void use(const std::string& name, const Bytes& bytes) {
        path = dir + "/" + name;
        ASSERT_TRUE(write_file(path, bytes));
        image->set_path(path);
    }
    // A fresh image, as a new run of the editor would have, on `path`.
    void start_again() {
        image = std::make_unique<SnapshotImage>();
        image->set_path(path);
    }
    std::unique_ptr<SnapshotImage> image = std::make_unique<SnapshotImage>();
    std::string dir, path;
};

TEST_F(Tapes, PlaceTheirCodeAndSaveBackByteForByte) {
    for (const TapeFile& tape : game_tapes()) {
        SCOPED_TRACE(tape.name);
        use(tape.file_name, tape.bytes);
        ASSERT_TRUE(image->load()) << image->load_error();
        const bool tzx = fs::path(tape.file_name).extension() != ".tap";
        EXPECT_STREQ(image->extension(), tzx ? ".tzx" : ".tap");
        ASSERT_NE(image->tape(), nullptr);
        int wrong = 0;
        for (uint32_t a = 0x6000; a <= 0x7FFF; ++a)
            wrong += image->peek_byte(uint16_t(a)) != tape.image.at(uint16_t(a));
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(image->encode(), tape.bytes);
        EXPECT_EQ(game_memory_not_held(*image), "");
        ASSERT_TRUE(image->save());
        EXPECT_EQ(read_file(path), tape.bytes);
    }
}

// The file offsets of the bytes that differ.
std::vector<size_t> differences(const Bytes& a, const Bytes& b) {
    std::vector<size_t> at;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) at.push_back(i);
    return at;
}

// Where the checksum of the block that holds file offset `inside` lies.
size_t checksum_after(const TapeContents& tape, size_t inside) {
    for (const TapeBlockFacts& facts : tape.blocks)
        if (inside >= facts.block.data_start &&
            inside < facts.block.data_start + facts.block.data_length)
            return facts.block.data_start + facts.block.data_length - 1;
    return 0;
}

// An edit changes its byte and its block's checksum, and the checksum is
// the XOR of the block's flag and data again; revert reads the tape anew.
TEST_F(Tapes, AnEditChangesItsByteAndItsBlocksChecksumOnly) {
    for (const TapeFile& tape : game_tapes()) {
        SCOPED_TRACE(tape.name);
        use(tape.file_name, tape.bytes);
        ASSERT_TRUE(image->load()) << image->load_error();
        const uint16_t address = tape.image.map_address(1);
        image->poke_byte(address, uint8_t(image->peek_byte(address) ^ 0x5A));
        ASSERT_TRUE(image->save());
        const Bytes saved = read_file(path);
        ASSERT_EQ(saved.size(), tape.bytes.size());
        const std::vector<size_t> changed = differences(saved, tape.bytes);
        ASSERT_EQ(changed.size(), 2u);
        EXPECT_EQ(changed[1], checksum_after(*image->tape(), changed[0]));
        const TapeContents& contents = *image->tape();
        for (const TapeBlockFacts& facts : contents.blocks) {
            if (!facts.block.data_length) continue;
            uint8_t sum = 0;
            for (size_t i = 0; i < facts.block.data_length; ++i)
                sum = uint8_t(sum ^ saved[facts.block.data_start + i]);
            EXPECT_EQ(sum, 0) << "block at " << facts.block.start;
        }

        start_again();
        ASSERT_TRUE(image->load()) << image->load_error();
        EXPECT_EQ(image->peek_byte(address), uint8_t(tape.image.at(address) ^ 0x5A));
        EXPECT_EQ(image->encode(), saved);
    }
}

// A bad tape, and what the refusal must say.
struct Refusal {
    const char* name;
    const char* file_name;
    Bytes bytes;
    const char* reason;
};

Bytes tzx_of(const Bytes& tap) {
    Bytes tzx = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20};
    size_t at = 0;
    while (at + 2 <= tap.size()) {
        const size_t length = tap[at] | tap[at + 1] << 8;
        tzx.insert(tzx.end(), {0x10, 0xE8, 0x03});
        tzx.insert(tzx.end(), tap.begin() + long(at), tap.begin() + long(at + 2 + length));
        at += 2 + length;
    }
    return tzx;
}

// The .tzx with its first block that holds `from` as a turbo block instead.
Bytes as_turbo(Bytes tzx, size_t block) {
    size_t at = 10;
    for (size_t i = 0; i < block; ++i) at += 5 + (tzx[at + 3] | tzx[at + 4] << 8);
    const size_t length = tzx[at + 3] | tzx[at + 4] << 8;
    Bytes turbo = {0x11,
                   0x78,
                   0x08,
                   0x9B,
                   0x02,
                   0xDF,
                   0x02,
                   0x57,
                   0x03,
                   0xAE,
                   0x06,
                   0x7F,
                   0x1F,
                   8,
                   0xE8,
                   0x03,
                   uint8_t(length),
                   uint8_t(length >> 8),
                   0};
    tzx.erase(tzx.begin() + long(at), tzx.begin() + long(at + 5));
    tzx.insert(tzx.begin() + long(at), turbo.begin(), turbo.end());
    return tzx;
}

std::vector<Refusal> refusals() {
    const SnapshotBuilder k48 = game_48k();
    const SnapshotBuilder k16 = game_16k();
    const Bytes game = game_tap(k48.bytes(), TWO_48K_BLOCKS);
    Bytes bad_checksum = game;
    bad_checksum[bad_checksum.size() - 1] ^= 1;
    Bytes cut = game;
    cut.pop_back();
    Bytes header_alone = game_tap(k48.bytes(), {});
    header_alone = cat({header_alone, tap_block(0, tape_header(3, "lost", 10, 0x8000, 0))});
    const Bytes engine_only = game_tap(k48.bytes(), {{"engine", 0x6000, 0x2000}});
    Bytes short_data = cat({engine_only, tap_block(0, tape_header(3, "levels", 0x7E00, 0x8000, 0)),
                            tap_block(0xFF, Bytes(0x7DFF, 0))});
    Bytes headerless = cat({engine_only, tap_block(0xFF, Bytes(0x7E00, 0))});
    Bytes many(2 * 70000, 0);  // blocks of no bytes at all
    // Every other byte placed, every byte between in a block that fails its
    // checksum: the reason names a few, and the time taken stays small.
    Bytes sieve;
    for (uint16_t k = 0; k < 16000; ++k) {
        const uint16_t even = uint16_t(0x6100 + 2 * k);
        const Bytes good = tap_code("b", even, {k48.at(even)});
        Bytes bad = tap_code("c", uint16_t(even + 1), {k48.at(uint16_t(even + 1))});
        bad.back() ^= 1;
        sieve.insert(sieve.end(), good.begin(), good.end());
        sieve.insert(sieve.end(), bad.begin(), bad.end());
    }
    return {
        {"a block longer than the file", "game.tap", cut, "says it holds 32258 bytes"},
        {"a lone length byte", "game.tap", cat({game, {7}}), "cut short"},
        {"a header without its data", "game.tap", header_alone, "has no data block after it"},
        {"a header followed by a header", "game.tap",
         cat({tap_block(0, tape_header(3, "a", 2, 0x8000, 0)), engine_only}),
         "followed by another header"},
        {"data under another flag", "game.tap",
         cat({engine_only, tap_block(0, tape_header(3, "x", 2, 0x9000, 0)),
              tap_block(0x44, {1, 2})}),
         "block 5, the data of the header in block 4, has the flag 0x44, not 0xff"},
        {"data shorter than its header says", "game.tap", short_data,
         "holds 32255 bytes of data where its header (block 4) says 32256"},
        {"data that fails its checksum", "game.tap", bad_checksum,
         "0x8000-0xfdff; block 5 (CODE \"levels\" 32768,32256) fails its checksum"},
        {"data without a header", "game.tap", headerless,
         "at 0x8000-0xfdff; block 4 is data without a header"},
        {"data behind a turbo loader", "game.tzx", as_turbo(tzx_of(game), 5),
         "block 5 (CODE \"levels\" 32768,32256) needs a turbo loader"},
        {"a 16K tape that leaves out the tiles", "game.tap",
         game_tap(k16.bytes(), {{"mm", 0x6000, 0x1BF7}}), "memory at 0x7bf7-0x7c46"},
        {"a 48K engine on a 16K tape", "game.tap", game_tap(k48.bytes(), ONE_16K_BLOCK),
         "memory at 0x8000-0xfdff; its CODE blocks load only 0x6000-0x7fff"},
        {"two blocks that overlap", "game.tap",
         game_tap(k48.bytes(), {{"a", 0x6000, 0x2001}, {"b", 0x8000, 0x7E00}}),
         "blocks 3 and 5 both load 0x8000"},
        {"no CODE at all", "game.tap", game_tap(k48.bytes(), {}),
         "the game's memory at 0x6100, 0x6bb5-0x6bb6"},
        {"more blocks than any tape", "game.tap", many, "more than 65536 blocks"},
        {"thousands of blocks that cannot be placed", "game.tap", sieve,
         "; block 3 (CODE \"c\" 24833,1) fails its checksum; block 7"},
        {"their count after the first eight", "game.tap", sieve, "; and 12417 more blocks"},
        {"an unknown .tzx block", "game.tzx", cat({tzx_of(game), {0x7E, 1, 2, 3}}),
         "unknown id 0x7e, whose length cannot be known"},
        {"a .tzx block cut short", "game.tzx", cat({tzx_of(game), {0x32, 9, 0, 1}}),
         "runs past the end of the file"},
        {"a .tzx without its signature", "game.tzx", game, "signature ZXTape!"},
    };
}

// Each is refused with its reason; the image and its format stay as they were.
TEST_F(Tapes, BadTapesAreRefusedWithTheirReason) {
    use("before.tap", game_tap(game_48k().bytes(), ONE_48K_BLOCK));
    ASSERT_TRUE(image->load()) << image->load_error();
    const Bytes before = image->encode();
    for (const Refusal& refusal : refusals()) {
        SCOPED_TRACE(refusal.name);
        use(refusal.file_name, refusal.bytes);
        EXPECT_FALSE(image->load());
        EXPECT_NE(image->load_error().find(refusal.reason), std::string::npos)
            << image->load_error();
        EXPECT_EQ(image->encode(), before);
        EXPECT_STREQ(image->extension(), ".tap");
    }
}

// The real tapes are read block for block and refused: none holds the game.
TEST_F(Tapes, RealTapesAreReadAndRefusedForTheMemoryTheyLack) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"remogatto_code.tap", "; no CODE block on it loads into 0x4000-0xffff"},
        {"remogatto_hello.tap", "; no CODE block on it loads into 0x4000-0xffff"},
        {"remogatto_syntax09nf.tap", "; its CODE blocks load only 0x8000-0x8067"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        image->set_path(std::string(MMEDIT_FIXTURE_DIR "/real-tap/") + c.file);
        EXPECT_FALSE(image->load());
        const std::string why = image->load_error();
        EXPECT_EQ(why.rfind("the tape does not load the game's memory at 0x6100, ", 0), 0u) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// A tape missing a needed range is refused for the missing range; one that
// holds it all, wherever the tile pointer sends the tiles, loads, and takes
// writes only where it loads.
TEST_F(Tapes, TheTilesAreWhereThePointerSays) {
    SnapshotBuilder game = game_16k();
    game.word(0x6BB5, 0x9000);
    const std::vector<TapeCode> code = {{"mm", 0x6000, 0x2000}};
    use("game.tap", game_tap(game.bytes(), code));
    EXPECT_FALSE(image->load());
    EXPECT_NE(image->load_error().find("at 0x9000-0x904f"), std::string::npos)
        << image->load_error();
    use("game.tap", game_tap(game.bytes(), {{"mm", 0x6000, 0x2000}, {"tiles", 0x9000, 80}}));
    EXPECT_TRUE(image->load()) << image->load_error();
    EXPECT_TRUE(image_holds(*image, 0x904F));
    EXPECT_FALSE(image_holds(*image, 0x9050));
    // What the tape does not load takes no writes, as the ROM takes none.
    const Bytes before = image->encode();
    image->poke_byte(0x9050, 7);
    image->poke_byte(0x904F, 7);
    EXPECT_EQ(image->peek_byte(0x9050), 0);
    EXPECT_EQ(image->peek_byte(0x904F), 7);
    EXPECT_NE(image->encode(), before);
    EXPECT_EQ(memory_not_held(*image, {{0x8FF0, 0x9010}, {0xA000, 0xA000}}),
              "0x8ff0-0x8fff, 0xa000");
}

// A .tzx by its signature under any name, as an .szx by its own; a .tap by
// its name alone.
TEST(TapeDetection, SignatureAndName) {
    const Bytes tzx = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20};
    Bytes sna_like = tzx;
    sna_like.resize(49179, 0);
    const Bytes tap = tap_block(0xFF, {1, 2, 3});
    const struct {
        const char* name;
        const Bytes& bytes;
        SnapshotFormat format;
    } cases[] = {
        {"game.tzx", tzx, SnapshotFormat::TZX},      {"game", tzx, SnapshotFormat::TZX},
        {"game.tap", tzx, SnapshotFormat::TZX},      {"GAME.SNA", tzx, SnapshotFormat::TZX},
        {"game.sna", sna_like, SnapshotFormat::TZX}, {"game.TAP", tap, SnapshotFormat::TAP},
        {"game", tap, SnapshotFormat::SNA},          {"game.tzx", tap, SnapshotFormat::TZX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detect_snapshot_format(c.bytes, c.name), c.format) << c.name;
}

// Program, array and header-less blocks are kept, listed and not placed.
TEST_F(Tapes, OtherBlocksAreListedAndKept) {
    const SnapshotBuilder k16 = game_16k();
    const Bytes tape =
        cat({game_tap(k16.bytes(), ONE_16K_BLOCK), tap_block(0, tape_header(1, "scores", 5, 0, 0)),
             tap_block(0xFF, {1, 2, 3, 4, 5}), tap_block(0x44, {9, 9})});
    use("game.tap", tape);
    ASSERT_TRUE(image->load()) << image->load_error();
    const std::vector<std::string> lines = tape_block_lines(*image->tape());
    const std::vector<std::string> expected = {
        "block 0: standard data, 21 bytes, header: Program \"mmorris\" LINE 10",
        "block 1: standard data, 40 bytes, 36 bytes of data of block 0",
        "block 2: standard data, 21 bytes, header: CODE \"mmorris\" 24576,8192",
        "block 3: standard data, 8196 bytes, 8192 bytes of data of block 2, placed at "
        "0x6000-0x7fff",
        "block 4: standard data, 21 bytes, header: Number array \"scores\"",
        "block 5: standard data, 9 bytes, 5 bytes of data of block 4",
        "block 6: standard data, 6 bytes, 2 bytes of data without a header, not placed",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(image->encode(), tape);
}

}  // namespace
