// --check run as the binary: the exit status, the text, and the JSON read
// back by jq, an outside JSON reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "support/editor_run.h"

namespace {

class CheckCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_snapshot_folder();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { remove_folder_unless_failed(dir_); }
    std::string jq(const std::string& json, const std::string& filter) {
        const std::string file = dir_ + "/check.json";
        EXPECT_TRUE(write_file(file, std::vector<uint8_t>(json.begin(), json.end())));
        std::string out;
        EXPECT_EQ(run_command("jq -r '" + filter + "' '" + file + "'", &out), 0) << filter;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    std::string dir_;
};

TEST_F(CheckCommand, ACleanGameEndsWith0AndABrokenOneWith1) {
    if (run_command("command -v jq >/dev/null") != 0) GTEST_SKIP() << "jq is not installed";
    EditorRun run = run_mmedit(dir_, {"--check", "demo.sna"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "demo.sna: no findings\n");
    run = run_mmedit(dir_, {"--check", "--json", "demo.sna"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(jq(run.out, "[.engine, .level_count, (.findings | length)] | @tsv"), "16k\t4\t0");

    // The varied game plays 17 levels and has cells in all 42; its level 2
    // teleport sits with its displacement, the others have none.
    SnapshotBuilder game = varied_48k_snapshot();
    game.word(0x6FD7 + 8 * 3 + 6, 0xFFFF);  // level 3's Morris off the map
    ASSERT_TRUE(game.write(dir_ + "/broken \"pack\".sna"));
    run = run_mmedit(dir_, {"--check", "broken \"pack\".sna"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("level 3: morris starts off the map (word 0xffff)\n"), std::string::npos)
        << run.out;
    const EditorRun json = run_mmedit(dir_, {"--check", "--json", "broken \"pack\".sna"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(jq(json.out, ".file"), "broken \"pack\".sna");
    EXPECT_EQ(jq(json.out,
                 "[.findings[] | select(.level == 3 and .kind == \"sprite-off-map\")] | length"),
              "1");
    // Every level past the 17 played holds cells.
    EXPECT_EQ(jq(json.out,
                 "[.findings[] | select(.kind == \"unplayed-level-edited\") | .level] | "
                 "map(tostring) | join(\",\")"),
              "17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41");
    // The text lists the same findings as the JSON, one line each after the first.
    const size_t lines = static_cast<size_t>(std::count(run.out.begin(), run.out.end(), '\n'));
    EXPECT_EQ(jq(json.out, ".findings | length"), std::to_string(lines - 1));
    EXPECT_EQ(jq(json.out, "[.findings[] | select(.level == null)] | length"), "0");
}

}  // namespace
