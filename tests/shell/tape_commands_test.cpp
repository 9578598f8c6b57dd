// The editor on a tape, end to end through the headless binary: commands
// that would need memory the tape does not load say so and change nothing;
// those that stay inside it save into the tape's own blocks; --info lists
// the blocks and where they load; the text form goes out and back in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/game_tapes.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_layout.h"
#include "image/tape_container.h"
#include "support/editor_run.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The byte a tape places at an address, read by the editor's own decoder
// from a saved file (tzxlist and tapeconv check the same files elsewhere).
struct LoadedTape {
    DecodedSnapshot decoded;
    bool ok = false;
    std::string why;
    uint8_t at(uint16_t address) const {
        const uint8_t bank = decoded.view_banks[(address >> 14) - 1];
        return (*decoded.banks)[bank][address & 0x3FFF];
    }
};

LoadedTape read_tape(const Bytes& file) {
    LoadedTape tape;
    tape.ok = decode_tap(file, tape.decoded, tape.why);
    return tape;
}

class TapeCommands : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    EditorRun run(const Bytes& tape, const std::string& script) {
        original = tape;
        EXPECT_TRUE(write_file(path(), tape));
        for (const char* name : {"quit.txt", "notice.txt"}) std::remove((dir + "/" + name).c_str());
        // Some games here move the tile pointer: --force opens them unasked.
        return run_editor(dir, {"--adapter=mda", "--force", "game.tap"}, script);
    }
    std::string path() const { return dir + "/game.tap"; }
    std::string text_file(const std::string& name) const {
        const Bytes bytes = read_file(dir + "/" + name);
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string quit_and_record() { return "key ESC\ntext quit.txt\nkey y\n"; }
    bool quit_asked() const {
        return text_file("quit.txt").find("Quit the editor") != std::string::npos;
    }

    std::string dir;
    Bytes original;
};

TEST_F(TapeCommands, TheUpgradeNeedsTheMemoryItWritesOnTheTape) {
    const SnapshotBuilder game(FixtureEngine::K16);
    EditorRun r = run(game_tap(game.bytes(), {{"mm", 0x6000, 0x2000}}),
                      "key U\ntext notice.txt\nkey SPACE\nkey F2\nkey SPACE\n" + quit_and_record());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(text_file("notice.txt").find("The tape does not load the memory"), std::string::npos)
        << text_file("notice.txt");
    EXPECT_FALSE(quit_asked());
    EXPECT_EQ(read_file(path()), original);

    // A tape that loads all of 0x6000-0xFFFF has room for it.
    r = run(game_tap(game.bytes(), {{"mm", 0x6000, 0xA000}}),
            "key U\nkey y\nkey F2\nkey SPACE\n" + quit_and_record());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(quit_asked());
    const LoadedTape upgraded = read_tape(read_file(path()));
    ASSERT_TRUE(upgraded.ok) << upgraded.why;
    EXPECT_EQ(upgraded.at(0x6100), 0xFE);
    EXPECT_EQ(upgraded.at(0x6BB5), 0x27);
    EXPECT_EQ(upgraded.at(0x6BB6), 0x71);
}

// Tile 0's bitmap holds the tile pointer in its rows 5 and 6: inverting a
// pixel of row 6 sends the tiles to 0xebb0, which the tape does not load.
TEST_F(TapeCommands, ATileThatMovesThePointerOffTheTapeIsPutBack) {
    SnapshotBuilder game(FixtureEngine::K16);
    game.word(0x6BB5, 0x6BB0);
    const std::string to_row_6 = "key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\n";
    EditorRun r = run(game_tap(game.bytes(), {{"mm", 0x6000, 0x2000}}),
                      "key CTRL+T\n" + to_row_6 +
                          "key SPACE\nkey ESC\nkey y\ntext notice.txt\nkey SPACE\nkey F2\n"
                          "key SPACE\n" +
                          quit_and_record());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(text_file("notice.txt").find("memory the tape does not load"), std::string::npos)
        << text_file("notice.txt");
    EXPECT_FALSE(quit_asked());
    EXPECT_EQ(read_file(path()), original);

    // Row 5 moves the pointer to 0x6b30, which the tape loads: kept.
    r = run(game_tap(game.bytes(), {{"mm", 0x6000, 0x2000}}),
            "key CTRL+T\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey SPACE\nkey ESC\n"
            "key y\nkey F2\nkey SPACE\n" +
                quit_and_record());
    ASSERT_EQ(r.status, 0) << r.err;
    const LoadedTape kept = read_tape(read_file(path()));
    ASSERT_TRUE(kept.ok) << kept.why;
    EXPECT_EQ(kept.at(0x6BB5), 0x30);
}

TEST_F(TapeCommands, InfoListsTheBlocksAndWhereTheyLoad) {
    const SnapshotBuilder game(FixtureEngine::K48);
    ASSERT_TRUE(write_file(
        path(), game_tap(game.bytes(), {{"engine", 0x6000, 0x2000}, {"levels", 0x8000, 0x7E00}})));
    const EditorRun r = run_mmedit(dir, {"--info", "game.tap"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("game.tap: TAP tape, 48K engine", 0), 0u) << r.out;
    for (const char* line :
         {"block 2: standard data, 21 bytes, header: CODE \"engine\" 24576,8192\n",
          "block 5: standard data, 32260 bytes, 32256 bytes of data of block 4, placed at "
          "0x8000-0xfdff\n",
          "placed: 0x6000-0xfdff\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    const EditorRun json = run_mmedit(dir, {"--info", "--json", "game.tap"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"placed\": [{\"first\": 24576, \"last\": 65023}]"), std::string::npos)
        << json.out;
    for (const char* block :
         {"{\"block\": 2, \"id\": 16, \"kind\": \"standard data\", \"length\": 21, \"flag\": 0, "
          "\"checksum_ok\": true, \"header\": \"CODE \\\"engine\\\" 24576,8192\"}",
          "{\"block\": 5, \"id\": 16, \"kind\": \"standard data\", \"length\": 32260, "
          "\"flag\": 255, \"checksum_ok\": true, \"data_of\": 4, \"placed\": {\"first\": 32768, "
          "\"last\": 65023}}"})
        EXPECT_NE(json.out.find(block), std::string::npos) << block << json.out;
}

TEST_F(TapeCommands, TheTextFormGoesOutAndBackIntoTheTape) {
    SnapshotBuilder game(FixtureEngine::K16);
    game.cell(2, 3, 4, 7);
    const Bytes tape = game_tap(game.bytes(), {{"mm", 0x6000, 0x2000}});
    ASSERT_TRUE(write_file(path(), tape));
    EditorRun r = run_mmedit(dir, {"--export-text=game.txt", "game.tap"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_mmedit(dir, {"--import-text=game.txt", "--output=copy.tap", "game.tap"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir + "/copy.tap"), tape);
    r = run_mmedit(dir, {"--info", "copy.tap"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// The same tile through the text form: the import is refused, nothing is
// written.
TEST_F(TapeCommands, AnImportThatMovesTheTilesOffTheTapeIsRefused) {
    SnapshotBuilder game(FixtureEngine::K16);
    game.word(0x6BB5, 0x6BB0);
    const Bytes tape = game_tap(game.bytes(), {{"mm", 0x6000, 0x2000}});
    ASSERT_TRUE(write_file(path(), tape));
    EditorRun r = run_mmedit(dir, {"--export-text=game.txt", "game.tap"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = text_file("game.txt");
    // Row 6 of tile 00 is the pointer's high byte, 0x6b: its first pixel set.
    const size_t tile = text.find("tile 00\n");
    ASSERT_NE(tile, std::string::npos);
    size_t row = tile + 8;
    for (int i = 0; i < 6; ++i) row = text.find('\n', row) + 1;
    ASSERT_EQ(text.substr(row, 8), ".##.#.##");
    text[row] = '#';
    ASSERT_TRUE(write_file(dir + "/game.txt", Bytes(text.begin(), text.end())));
    r = run_mmedit(dir, {"--import-text=game.txt", "game.tap"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("after the import the game needs memory the tape does not load: "
                         "0xebb0-0xebff"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(path()), tape);
}

// The level pack's merge on tapes: two sides' edits meet in OURS's tape,
// block for block; a side's engine upgrade that OURS's tape cannot carry is
// refused and OURS stays as it was.
TEST_F(TapeCommands, TapesMergeCellByCell) {
    const SnapshotBuilder base = [] {
        SnapshotBuilder game(FixtureEngine::K48);
        for (int level = 0; level < 42; ++level) game.fill_map(level, uint8_t(level % 7));
        return game;
    }();
    const std::vector<TapeCode> code = {{"engine", 0x6000, 0x2000}, {"levels", 0x8000, 0x7E00}};
    const auto tape_of = [&](const SnapshotBuilder& game) { return game_tap(game.bytes(), code); };
    ASSERT_TRUE(write_file(dir + "/base.tap", tape_of(base)));
    ASSERT_TRUE(write_file(dir + "/ours.tap", tape_of(SnapshotBuilder(base).cell(3, 0, 0, 0x10))));
    ASSERT_TRUE(write_file(dir + "/theirs.tap",
                           tape_of(SnapshotBuilder(base).cell(4, 1, 1, 0x11).tile(2, {1, 2, 3}))));
    EditorRun r = run_mmedit(dir, {"--merge", "base.tap", "ours.tap", "theirs.tap"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        read_file(dir + "/ours.tap"),
        tape_of(SnapshotBuilder(base).cell(3, 0, 0, 0x10).cell(4, 1, 1, 0x11).tile(2, {1, 2, 3})));

    SnapshotBuilder small(FixtureEngine::K16);
    small.fill_map(1, 3);
    const std::vector<TapeCode> code_16k = {{"mm", 0x6000, 0x2000}};
    ASSERT_TRUE(write_file(dir + "/base.tap", game_tap(small.bytes(), code_16k)));
    const Bytes ours = game_tap(SnapshotBuilder(small).cell(1, 2, 2, 5).bytes(), code_16k);
    ASSERT_TRUE(write_file(dir + "/ours.tap", ours));
    // THEIRS played the tape, saved a snapshot and upgraded that.
    SnapshotBuilder upgraded(FixtureEngine::K48);
    for (int i = 0; i < 768; ++i) upgraded.byte(uint16_t(0x8000 + 768 + i), 3);
    ASSERT_TRUE(upgraded.write(dir + "/theirs.sna"));
    r = run_mmedit(dir, {"--merge", "base.tap", "ours.tap", "theirs.sna"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("OURS is a tape that does not load the merged game's memory at "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(dir + "/ours.tap"), ours);
}

}  // namespace
