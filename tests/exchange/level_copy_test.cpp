// Levels between files on the command line: --copy-level and the partial
// text import put exactly the source level's map and record into the
// target (checked against the builder's own bytes), and every refusal says
// why and leaves the target as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "support/editor_run.h"

namespace {

class LevelCopy : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing in this fixture writes demo.sna or varied.sna, so the tests rely on the folder
        // helper to supply them; pack.sna is added here as the usual target.
        dir_ = make_snapshot_folder(true);
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(other_48k_snapshot().write(dir_ + "/pack.sna"));
    }
    void TearDown() override { remove_folder_unless_failed(dir_); }
    EditorRun mmedit(const std::vector<std::string>& args) { return run_mmedit(dir_, args); }
    std::vector<uint8_t> file(const std::string& name) { return read_file(dir_ + "/" + name); }
    std::string dir_;
};

TEST_F(LevelCopy, TheTargetGetsExactlyTheSourceLevel) {
    const std::vector<uint8_t> source = file("varied.sna");
    EditorRun run = mmedit({"--copy-level=varied.sna:2", "--level=9", "pack.sna"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    // The whole file is compared, so a byte changed outside level 9's map and record fails as
    // well. The last two arguments are the source level and the target level.
    EXPECT_EQ(file("pack.sna"),
              with_level_of(other_48k_snapshot(), varied_48k_snapshot(), 2, 9).bytes());
    EXPECT_EQ(file("varied.sna"), source) << "the source is only read";

    // 16K, whose maps are not in level order; without --level the number stays.
    ASSERT_TRUE(demo_snapshot().write(dir_ + "/copy.sna"));
    // demo.sna and copy.sna start with the same content, so the expected result is the demo game
    // with its own level 0 in place of level 3.
    run = mmedit({"--copy-level=demo.sna:0", "--level=3", "copy.sna"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(file("copy.sna"), with_level_of(demo_snapshot(), demo_snapshot(), 0, 3).bytes());
    // pack.sna still holds the level 9 copied above, and the output is built on it. That is why
    // the expected bytes nest two copies, 2 to 9 and then 40 to 40.
    run = mmedit({"--copy-level=varied.sna:40", "pack.sna", "--output=out.sna"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(file("out.sna"),
              with_level_of(with_level_of(other_48k_snapshot(), varied_48k_snapshot(), 2, 9),
                            varied_48k_snapshot(), 40, 40)
                  .bytes());
}

TEST_F(LevelCopy, RefusalsSayWhyAndWriteNothing) {
    // Status 2 goes with options that do not fit: a level out of range or not given as a number,
    // or an option out of place. Status 1 goes with a cell type the target engine lacks, a source
    // that cannot be loaded and an output that is the source.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--copy-level=varied.sna:3", "--level=1", "demo.sna"},
         1,
         "mmedit: level 3 of varied.sna holds cell type 0a (row 0, column 0), which the 16K "
         "engine of demo.sna does not offer (00-09); nothing was written\n"},
        {{"--copy-level=demo.sna:1", "--level=4", "demo.sna"},
         2,
         "mmedit: --level=4: the 16K engine of demo.sna has levels 0-3\n"},
        {{"--copy-level=demo.sna:4", "pack.sna"},
         2,
         "mmedit: --copy-level=demo.sna:4: the 16K engine of demo.sna has levels 0-3\n"},
        {{"--copy-level=varied.sna:42", "pack.sna"},
         2,
         "mmedit: --copy-level=varied.sna:42: the 48K engine of varied.sna has levels 0-41\n"},
        {{"--copy-level=varied.sna", "pack.sna"},
         2,
         "mmedit: --copy-level=varied.sna: name the source and its level, as in "
         "--copy-level=other.sna:3\n"},
        {{"--copy-level=varied.sna:1", "--level=all", "pack.sna"},
         2,
         "mmedit: --level=all: a level is a number from 0\n"},
        {{"--copy-level=missing.sna:1", "pack.sna"},
         1,
         "Could not load missing.sna\nNo such file or directory\n"},
        {{"--copy-level=varied.sna:1", "pack.sna", "--output=varied.sna"},
         1,
         "mmedit: will not write varied.sna: it is the source snapshot\n"},
        {{"--import-text=x.txt", "--level=2", "pack.sna"},
         2,
         "mmedit: --level with --import-text needs --partial (a whole text holds every level)\n"},
        {{"--export-tiles=t.png", "--partial", "pack.sna"},
         2,
         "mmedit: --partial does not go with --export-tiles\n"},
    };
    // The three files are read once before the loop and compared after each case, including those
    // the case does not name, so a write to the wrong one is noticed too.
    const std::vector<uint8_t> demo = file("demo.sna"), varied = file("varied.sna"),
                               pack = file("pack.sna");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const EditorRun run = mmedit(c.args);
        EXPECT_EQ(run.status, c.status);
        // The error text is compared in full, so rewording a message means changing it here as
        // well.
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(file("demo.sna"), demo);
        EXPECT_EQ(file("varied.sna"), varied);
        EXPECT_EQ(file("pack.sna"), pack);
    }
}

TEST_F(LevelCopy, APartialTextTakesOneLevelUnderAnotherNumber) {
    EditorRun run = mmedit({"--export-text=level2.txt", "--level=2", "varied.sna"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = mmedit({"--import-text=level2.txt", "--partial", "--level=9", "pack.sna"});
    ASSERT_EQ(run.status, 0) << run.err;
    // These are the same bytes that --copy-level has to give for levels 2 and 9, so both ways of
    // moving a level are held to one result.
    EXPECT_EQ(file("pack.sna"),
              with_level_of(other_48k_snapshot(), varied_48k_snapshot(), 2, 9).bytes());

    // A fault names the text's line; the snapshot stays as it was.
    std::vector<uint8_t> text = file("level2.txt");
    // The leading line break puts "level 3" on a line of its own, whether or not the exported text
    // ends with one.
    const std::string bad = "\nlevel 3\n";
    text.insert(text.end(), bad.begin(), bad.end());
    ASSERT_TRUE(write_file(dir_ + "/two.txt", text));
    // At this point pack.sna already holds the imported level 9, and the two refused imports below
    // have to leave that in place.
    const std::vector<uint8_t> before = file("pack.sna");
    run = mmedit({"--import-text=two.txt", "--partial", "--level=9", "pack.sna"});
    EXPECT_EQ(run.status, 1);
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    // The 9 in the message depends on the export putting eight lines before its first level
    // section. A longer or shorter heading there changes this text.
    EXPECT_EQ(run.err, "two.txt:" + std::to_string(lines) +
                           ": a second level section; importing as level 9 takes one (the "
                           "first is on line 9)\n");
    EXPECT_EQ(file("pack.sna"), before);
    // Without --partial the one-level text is not a whole game.
    run = mmedit({"--import-text=level2.txt", "pack.sna"});
    EXPECT_EQ(run.status, 1);
    // Here the check asks for the file name and a colon somewhere in the error text, leaving the
    // line number and the wording open.
    EXPECT_NE(run.err.find("level2.txt:"), std::string::npos) << run.err;
    EXPECT_EQ(file("pack.sna"), before);
}

}  // namespace
