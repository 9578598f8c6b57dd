// The commands U, D, Ctrl+T and * run end to end through the headless
// editor: what reaches the saved file, when the image counts as changed
// (quitting then asks), and that the map screen comes back whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "support/editor_run.h"

namespace {

constexpr uint32_t HEADER = 27;
constexpr uint16_t TITLE = 28303;
constexpr uint16_t TILES_16K = 0x7BF7;

uint32_t offset(uint16_t address) {
    return HEADER + (address - 0x4000u);
}

uint8_t byte_at(const std::vector<uint8_t>& file, uint16_t address) {
    return file.at(offset(address));
}

uint16_t word_at(const std::vector<uint8_t>& file, uint16_t address) {
    return uint16_t(byte_at(file, address) | (byte_at(file, uint16_t(address + 1)) << 8));
}

// A 16K game: level 0 has a teleport at (5, 3) whose forward arrow leads to
// (10, 7); tile 0 and the title have a few bits set; a distinctive header.
SnapshotBuilder game() {
    SnapshotBuilder builder(FixtureEngine::K16);
    // Level 0's map is a pattern without teleport cells, so that moving it
    // shows; then the one teleport with empty cells above and below.
    for (uint16_t i = 0; i < 768; ++i) {
        const uint8_t type = uint8_t(i * 7);
        builder.byte(uint16_t(0x72F7 + i), type == 9 ? 10 : type);
    }
    builder.cell(0, 5, 3, 9).cell(0, 4, 3, 0).cell(0, 6, 3, 0).displacement(0, 1956);
    builder.tile(0, {0x00, 0x18, 0x3C, 0x7E, 0x7E, 0x3C, 0x18, 0x00});
    builder.title_pixel(1, 0, true).title_pixel(5, 7, true);
    for (int i = 0; i < 27; ++i) builder.header_byte(i, uint8_t(0x30 + i));
    return builder;
}

class SubmodeCommands : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir();
        ASSERT_FALSE(dir.empty());
        original = game().bytes();
        ASSERT_TRUE(write_file(path(), original));
    }

    std::string path() const { return dir + "/game.sna"; }

    EditorRun run(const std::string& script, const std::string& adapter = "vga") {
        EXPECT_TRUE(write_file(path(), original)) << "fresh copy";
        // A screen file written by an earlier run must not stand in for one
        // this run never reached.
        for (const char* name : {"quit.txt", "notice.txt", "saved.txt"})
            std::remove((dir + "/" + name).c_str());
        return run_editor(dir, {"--adapter=" + adapter, "game.sna"}, script);
    }

    std::vector<uint8_t> saved() const { return read_file(path()); }

    std::string text_file(const std::string& name) const {
        const std::vector<uint8_t> bytes = read_file(dir + "/" + name);
        return std::string(bytes.begin(), bytes.end());
    }

    // Quits, answering the quit question if one comes, and tells whether it
    // came: the question shows on the monochrome screen before the answer.
    static std::string quit_and_record() { return "key ESC\ntext quit.txt\nkey y\n"; }
    bool quit_asked() const {
        return text_file("quit.txt").find("Quit the editor") != std::string::npos;
    }

    std::string dir;
    std::vector<uint8_t> original;
};

TEST_F(SubmodeCommands, UpgradeAnsweredYesMovesTheGameAndOffersAllCellTypes) {
    // After the upgrade Y steps back from cell type 0 to 255, and SPACE
    // writes it into level 0's map, now at 0x8000.
    EditorRun r = run("key U\nkey y\nkey Y\nkey SPACE\nkey F2\nkey SPACE\nkey ESC\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint8_t> file = saved();
    ASSERT_EQ(file.size(), original.size());
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + HEADER, original.begin())) << "header";
    EXPECT_EQ(byte_at(file, 0x6100), 0xFE);
    EXPECT_EQ(byte_at(file, 0x6101), 42);
    EXPECT_EQ(byte_at(file, 0x60EE), 42);
    EXPECT_EQ(word_at(file, 0x6BB5), 0x7127);
    EXPECT_EQ(byte_at(file, 0x8000), 0xFF);
    EXPECT_EQ(byte_at(file, 0x8001), byte_at(original, 0x72F8));
    EXPECT_EQ(byte_at(file, 0x82FF), byte_at(original, 0x75F6));

    r = run("key u\nkey Y\n" + quit_and_record(), "mda");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(quit_asked());
}

TEST_F(SubmodeCommands, UpgradeAnsweredNoChangesNothing) {
    EditorRun r = run("key U\nkey n\nkey F2\nkey SPACE\nkey U\nkey N\n" + quit_and_record(), "mda");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(quit_asked());
    EXPECT_EQ(saved(), original);
}

TEST_F(SubmodeCommands, ASecondUpgradeOnlySaysAlready48k) {
    EditorRun once = run("key U\nkey y\nkey F2\nkey SPACE\nkey ESC\n");
    ASSERT_EQ(once.status, 0) << once.err;
    const std::vector<uint8_t> upgraded = saved();

    EditorRun twice = run(
        "key U\nkey y\nkey F2\nkey SPACE\nkey U\ntext notice.txt\nkey SPACE\nkey F2\nkey SPACE\n" +
            quit_and_record(),
        "mda");
    ASSERT_EQ(twice.status, 0) << twice.err;
    EXPECT_NE(text_file("notice.txt").find("Already 48k"), std::string::npos);
    EXPECT_FALSE(quit_asked()) << "the second U must not mark the image changed";
    EXPECT_EQ(saved(), upgraded);
}

TEST_F(SubmodeCommands, DisplacementMovedByKeyIsStoredAndMarked) {
    EditorRun r = run("key D\nkey DOWN\nkey ENTER\n" + quit_and_record(), "mda");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(quit_asked());

    r = run("key D\nkey DOWN\nkey RIGHT\nkey d\nkey F2\nkey SPACE\nkey ESC\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(int16_t(word_at(saved(), 0x6FD7)), 1989);
}

TEST_F(SubmodeCommands, DisplacementLeftUnchangedIsNotMarked) {
    EditorRun r = run("key D\nkey UP\nkey DOWN\nkey ESC\n" + quit_and_record(), "mda");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(quit_asked());
}

TEST_F(SubmodeCommands, DisplacementDraggedFollowsThePointer) {
    // Held over (0, 0), (0, 1), then released over row 1, column 2:
    // D = SO(1, 2) - SO(5, 3) = 34 - 163.
    EditorRun r = run("key D\ndrag 0 9 8 9 16 17\nkey ENTER\nkey F2\nkey SPACE\nkey ESC\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(int16_t(word_at(saved(), 0x6FD7)), 34 - 163);
}

TEST_F(SubmodeCommands, DisplacementSavedInsideTheModeLeavesNothingToAsk) {
    EditorRun r = run(
        "key D\nkey DOWN\nkey F2\ntext saved.txt\nkey SPACE\nkey ESC\n" + quit_and_record(), "mda");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(text_file("saved.txt").find("Saved."), std::string::npos);
    EXPECT_FALSE(quit_asked());
    EXPECT_EQ(int16_t(word_at(saved(), 0x6FD7)), 1988);
}

TEST_F(SubmodeCommands, TileKeptWithYAndPutBackWithN) {
    EditorRun r = run("key CTRL+T\nkey SPACE\nkey ESC\nkey y\nkey F2\nkey SPACE\nkey ESC\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(byte_at(saved(), TILES_16K), 0x80);

    r = run("key CTRL+T\nkey SPACE\nkey ESC\nkey y\n" + quit_and_record(), "mda");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(quit_asked());

    r = run("key CTRL+T\nkey SPACE\nkey ESC\nkey n\nkey F2\nkey SPACE\n" + quit_and_record(),
            "mda");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(quit_asked());
    EXPECT_EQ(saved(), original);
}

TEST_F(SubmodeCommands, TitleKeptWithYAndPutBackWithN) {
    EditorRun r = run("key *\nkey SPACE\nkey ESC\nkey y\nkey F2\nkey SPACE\nkey ESC\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(byte_at(saved(), TITLE), byte_at(original, TITLE) ^ 0x10);

    r = run("key *\nkey SPACE\nkey ESC\nkey y\n" + quit_and_record(), "mda");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(quit_asked());

    r = run("key *\nkey SPACE\nkey RIGHT\nkey SPACE\nkey ESC\nkey n\nkey F2\nkey SPACE\n" +
                quit_and_record(),
            "mda");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(quit_asked());
    EXPECT_EQ(saved(), original);
}

// After a command that changed what the map screen shows (the cell types on
// offer, a tile's bitmap), the screen is the one the editor draws from the
// new image when it starts on it: the map and the cell-type panel are drawn
// again, not only the cursor.
TEST_F(SubmodeCommands, TheScreenShowsTheChangedImageAfterUpgradeAndTileEdit) {
    const struct {
        const char* name;
        std::string keys;        // the command, from the start of the editor
        std::string fresh_keys;  // the same cell type chosen on a fresh start
    } cases[] = {
        // Cell type 9: the panel shows types 5 to 12, and 10 to 12 exist
        // only after the upgrade.
        {"upgrade", "key 9\nkey U\nkey y\n", "key 9\n"},
        // Tile 0 is on the map and in the panel around cell type 0.
        {"tile", "key CTRL+T\nkey SPACE\nkey ESC\nkey y\n", ""},
    };
    for (const auto& c : cases) {
        for (const std::string adapter : {"vga", "cga"}) {
            SCOPED_TRACE(std::string(c.name) + " " + adapter);
            EditorRun r = run(c.keys + "dump after.bin\nkey F2\nkey SPACE\nkey ESC\n", adapter);
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_NE(saved(), original);
            r = run_editor(dir, {"--adapter=" + adapter, "game.sna"},
                           c.fresh_keys + "dump fresh.bin\nkey ESC\n");
            ASSERT_EQ(r.status, 0) << r.err;
            const std::vector<uint8_t> fresh = read_file(dir + "/fresh.bin");
            ASSERT_FALSE(fresh.empty());
            EXPECT_TRUE(read_file(dir + "/after.bin") == fresh);
        }
    }
}

TEST_F(SubmodeCommands, TheMapScreenComesBackWholeInEveryMode) {
    for (const std::string adapter : {"vga", "cga", "mda"}) {
        EditorRun r =
            run("dump start.bin\n"
                "key CTRL+T\nkey DOWN\nkey ESC\ndump tile.bin\n"
                "key *\nkey RIGHT\nkey ESC\ndump title.bin\n"
                "key D\nkey DOWN\nkey UP\nkey ENTER\ndump teleport.bin\n"
                "key ESC\n",
                adapter);
        ASSERT_EQ(r.status, 0) << adapter << ": " << r.err;
        const std::vector<uint8_t> start = read_file(dir + "/start.bin");
        ASSERT_FALSE(start.empty());
        EXPECT_EQ(read_file(dir + "/tile.bin"), start) << adapter << " after Ctrl+T";
        EXPECT_EQ(read_file(dir + "/title.bin"), start) << adapter << " after *";
        EXPECT_EQ(read_file(dir + "/teleport.bin"), start) << adapter << " after D";
    }
}

}  // namespace
