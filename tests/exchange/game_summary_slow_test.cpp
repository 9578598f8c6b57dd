// --info --json read back by jq, an outside JSON reader, agreeing with what
// the snapshot was built with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "support/editor_run.h"

namespace {

class GameSummaryJson : public ::testing::Test {
protected:
    void SetUp() override { dir_ = make_temp_dir(); }
    void TearDown() override { remove_folder_unless_failed(dir_); }
    std::string dir_;
};

// The filter and the file name stand in single quotes for the shell, so neither may contain one.
// With -r a string comes out without its JSON quotes and escapes, and the newlines jq ends with
// are dropped, so results compare directly with plain text.
std::string jq(const std::string& file, const std::string& filter) {
    std::string out;
    EXPECT_EQ(run_command("jq -r '" + filter + "' '" + file + "'", &out), 0) << filter;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST_F(GameSummaryJson, ReadsBackAndAgreesWithTheMemoryMap) {
    if (run_command("command -v jq >/dev/null") != 0) GTEST_SKIP() << "jq is not installed";
    SnapshotBuilder game = varied_48k_snapshot();
    // Level 41 is not among the levels looped over below, so this does not upset their Bell
    // formula.
    game.word(0x6FD7 + 8 * 41 + 2, 0xFFFF);  // the Bell of level 41 off the map
    // A name that JSON must escape.
    const std::string name = "a \"quoted\\\" game.sna";
    ASSERT_TRUE(game.write(dir_ + "/" + name));
    const EditorRun run = run_mmedit(dir_, {"--info", "--json", name});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string json = dir_ + "/info.json";
    ASSERT_TRUE(write_file(json, std::vector<uint8_t>(run.out.begin(), run.out.end())));

    EXPECT_EQ(jq(json, ".file"), name);
    // One tab-separated line lets a single comparison cover all the fields. The 42 levels are
    // listed although only 17 are played, and the tiles begin where the 42 records end: 0x6FD7 +
    // 42 * 8 = 0x7127.
    EXPECT_EQ(jq(json,
                 "[.format, .engine, .level_count, .max_level_count, .cell_type_count, "
                 ".tile_address, (.levels | length)] | @tsv"),
              "SNA\t48k\t17\t42\t256\t" + std::to_string(0x7127) + "\t42");
    // Level 2 has the nearly uniform map with the teleport, and level 40 lies past the level count
    // of 17.
    for (int level : {0, 2, 40}) {
        SCOPED_TRACE(level);
        const std::string at = ".levels[" + std::to_string(level) + "]";
        // Positions as the builder placed them (slot 3 Morris, 1 Bell, 2 Keeper).
        EXPECT_EQ(jq(json, "[" + at +
                               " | .level, .map_address, .morris.row, .morris.column, "
                               ".bell.row, .bell.column, .keeper.row, .keeper.column, "
                               ".keeper.on_map] | @tsv"),
                  std::to_string(level) + "\t" + std::to_string(game.map_address(level)) + "\t" +
                      std::to_string(level % 24) + "\t" + std::to_string(level * 5 % 32) + "\t" +
                      std::to_string((level + 3) % 24) + "\t30\t23\t" +
                      std::to_string(level * 3 % 32) + "\ttrue");
        // Cell counts from the builder's own bytes.
        std::string expected;
        std::vector<int> counts(256, 0);
        for (int i = 0; i < 768; ++i)
            ++counts[game.at(static_cast<uint16_t>(game.map_address(level) + i))];
        // Types that do not occur are left out, and the rest go in ascending order. Level 2 gives
        // "0:736 1:31 9:1 ", since its row of 32 ones lost one cell to the 9.
        for (int type = 0; type < 256; ++type)
            if (counts[static_cast<size_t>(type)])
                expected += std::to_string(type) + ":" +
                            std::to_string(counts[static_cast<size_t>(type)]) + " ";
        // join() puts spaces only between entries, so one is added to match the trailing space in
        // the expected text.
        EXPECT_EQ(jq(json, "[" + at + ".cells[] | \"\\(.type):\\(.count)\"] | join(\" \")") + " ",
                  expected);
    }
    // From row 5, column 3 to row 10, column 7 is 5 down and 4 right.
    EXPECT_EQ(jq(json, ".levels[2].displacement | [.word, .dy, .dx] | @tsv"), "1956\t5\t4");
    EXPECT_EQ(jq(json, ".levels[41].bell | [.row, .column, .word, .on_map] | @tsv"),
              "0\t-1\t65535\tfalse");
}

}  // namespace
