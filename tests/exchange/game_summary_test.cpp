// --info: the lines for people (the JSON is read back by jq in the slow
// tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "support/editor_run.h"

namespace {

class GameSummary : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_snapshot_folder();
        // A fatal failure here keeps the test body from running, but TearDown() still runs, with
        // an empty path.
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { remove_folder_unless_failed(dir_); }
    std::string dir_;
};

TEST_F(GameSummary, TellsTheFormatEngineLevelsSpritesAndCells) {
    const EditorRun run = run_mmedit(dir_, {"--info", "demo.sna"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = split_lines(run.out);
    // One line for the file, then two for each of the 4 levels.
    ASSERT_EQ(lines.size(), 1u + 2 * 4);
    EXPECT_EQ(
        lines[0],
        "demo.sna: SNA snapshot, 16K engine, plays 4 of 4 levels, 10 cell types, tiles at 0x7bf7");
    EXPECT_EQ(lines[1],
              "level  0:  morris 20,2  bell 14,21  keeper 5,6  displacement 0x0fcd (dy=15 dx=-19)");
    // The counts add up to 768, the 24 by 32 cells of a map, and the ten entries match the 10 cell
    // types in the first line.
    EXPECT_EQ(lines[2], "          00:473 01:92 02:121 03:4 04:64 05:3 06:3 07:3 08:3 09:2");
}

}  // namespace
