// The merge job as the mmedit binary runs it: a clean merge ends with
// status 0 and says nothing, conflicts with status 1 and one line each
// under the file's name, and whatever cannot be merged (a wrong command
// line, a side that is missing, unreadable, empty, no snapshot or another
// program) with status 2, a reason and OURS exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "support/editor_run.h"

namespace {

// Runs mmedit --merge inside a folder made for each test and checks the exit status, the messages
// and the bytes of OURS, which is both an input and the place the result is written. SetUp puts
// the common ancestor there as base.sna; a test then builds its two sides from copies of base_, so
// the only differences are the ones it names. The expected result is built from base_ in the same
// way and compared as a whole file, so a stray byte anywhere fails the test.
class MergeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_snapshot_folder();
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty folder name.
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(base_.write(dir_ + "/base.sna"));
    }
    void TearDown() override { remove_folder_unless_failed(dir_); }
    void write(const std::string& name, const SnapshotBuilder& game) {
        // On failure ASSERT_TRUE leaves only this helper: the test is marked as failed, but its
        // body goes on.
        ASSERT_TRUE(game.write(dir_ + "/" + name));
    }
    std::vector<uint8_t> file(const std::string& name) { return read_file(dir_ + "/" + name); }
    // The names are passed on as given, without dir_ in front, because the expected messages quote
    // them word for word.
    EditorRun merge(const std::vector<std::string>& files) {
        std::vector<std::string> args = {"--merge"};
        args.insert(args.end(), files.begin(), files.end());
        return run_mmedit(dir_, args);
    }

    // The builder's calls change the object they are made on, so every side starts as
    // SnapshotBuilder(base_), a copy; const keeps a test from altering the ancestor itself.
    const SnapshotBuilder base_ = varied_48k_snapshot();
    std::string dir_;
};

TEST_F(MergeCommand, ACleanMergeWritesOursAndSaysNothing) {
    write("ours.sna", SnapshotBuilder(base_).cell(3, 0, 0, 0x10));
    // The arguments are level, row, column, type for a cell and slot, level, row, column for a
    // sprite. Both sides touch level 3, but OURS changes a cell and THEIRS a sprite, so nothing
    // conflicts.
    write("theirs.sna", SnapshotBuilder(base_).cell(4, 1, 1, 0x11).sprite_position(3, 3, 9, 9));
    const EditorRun run = merge({"base.sna", "ours.sna", "theirs.sna"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(file("ours.sna"), SnapshotBuilder(base_)
                                    .cell(3, 0, 0, 0x10)
                                    .cell(4, 1, 1, 0x11)
                                    .sprite_position(3, 3, 9, 9)
                                    .bytes());
}

TEST_F(MergeCommand, ConflictsAreListedUnderTheNameGivenAndOursKeepsOurSide) {
    write("ours.sna", SnapshotBuilder(base_).cell(2, 3, 4, 0x05).sprite_position(3, 8, 1, 2));
    // Cell (3, 4) of level 2 and sprite 3 of level 8 are set differently on both sides and
    // conflict. Cell (3, 5) is changed by THEIRS alone and must still be merged, although its
    // neighbour conflicts.
    write(
        "theirs.sna",
        SnapshotBuilder(base_).cell(2, 3, 4, 0x07).sprite_position(3, 8, 3, 4).cell(2, 3, 5, 0x08));
    // git hands the sides over as temporary files without the extension.
    std::filesystem::rename(dir_ + "/base.sna", dir_ + "/.merge_file_a");
    std::filesystem::rename(dir_ + "/ours.sna", dir_ + "/.merge_file_b");
    std::filesystem::rename(dir_ + "/theirs.sna", dir_ + "/.merge_file_c");
    // The fourth argument only labels the messages: the result still goes to the second file,
    // .merge_file_b.
    const EditorRun run =
        merge({".merge_file_a", ".merge_file_b", ".merge_file_c", "levels/pack.sna"});
    EXPECT_EQ(run.status, 1);
    // The whole text is compared, so the order counts too: level 2 before level 8, then the total.
    // Cell types are in hex, rows and columns in decimal.
    EXPECT_EQ(run.err,
              "levels/pack.sna: level 2 row 3 column 4: base 00, ours 05, theirs 07\n"
              "levels/pack.sna: level 8 morris: base row 8 column 8, ours row 1 column 2, theirs "
              "row 3 column 4\n"
              "mmedit: levels/pack.sna: 2 conflicts; the merged file keeps our side at each\n");
    EXPECT_EQ(file(".merge_file_b"), SnapshotBuilder(base_)
                                         .cell(2, 3, 4, 0x05)
                                         .sprite_position(3, 8, 1, 2)
                                         .cell(2, 3, 5, 0x08)
                                         .bytes());
}

TEST_F(MergeCommand, WhatCannotBeMergedEndsWithStatus2AndLeavesOursAsItWas) {
    write("ours.sna", SnapshotBuilder(base_).cell(3, 0, 0, 0x10));
    // THEIRS has an edit of its own, so that a merge carried out despite the error can show up in
    // OURS.
    write("theirs.sna", SnapshotBuilder(base_).cell(4, 0, 0, 0x10));
    std::filesystem::create_directory(dir_ + "/folder");
    ASSERT_TRUE(write_file(dir_ + "/empty.sna", {}));
    ASSERT_TRUE(write_file(dir_ + "/notes.txt", {'h', 'i', '\n'}));
    // At 60000 bytes the file cannot be refused for being too short, as the 3 bytes of notes.txt
    // are, so the check of the signature is what has to refuse it.
    ASSERT_TRUE(write_file(dir_ + "/junk.szx", std::vector<uint8_t>(60000, 0x41)));
    std::filesystem::copy_file(std::string(MMEDIT_FIXTURE_DIR) + "/real-sna/remogatto_fire104b.sna",
                               dir_ + "/other.sna");
    // Read once, before the first run, as the reference for every comparison below.
    const std::vector<uint8_t> ours = file("ours.sna");
    const std::string cannot = "mmedit: cannot merge ours.sna: ";
    struct Case {
        std::vector<std::string> files;
        std::string message;  // the whole standard error, or its start with "..."
    } cases[] = {
        {{"base.sna", "ours.sna", "missing.sna"},
         cannot + "cannot read THEIRS (missing.sna): No such file or directory\n"},
        {{"folder", "ours.sna", "theirs.sna"},
         cannot + "cannot read BASE (folder): Is a directory\n"},
        {{"empty.sna", "ours.sna", "theirs.sna"},
         cannot + "BASE (empty.sna) is empty: the file has no common ancestor to merge from\n"},
        {{"base.sna", "ours.sna", "notes.txt"},
         cannot + "THEIRS (notes.txt) is not a snapshot mmedit reads: the file is too short "
                  "for a snapshot (3 bytes)\n"},
        {{"base.sna", "ours.sna", "junk.szx"},
         cannot + "THEIRS (junk.szx) is not a snapshot mmedit reads: the file does not begin with "
                  "the .szx signature ZXST\n"},
        {{"base.sna", "ours.sna", "other.sna"},
         cannot + "THEIRS holds another program than BASE: ..."},
        {{"base.sna", "ours.sna"},
         "mmedit: --merge takes three snapshots and a name: --merge BASE OURS THEIRS [PATH]\n"},
        {{"base.sna", "ours.sna", "theirs.sna", "p.sna", "q.sna"},
         "mmedit: --merge takes three snapshots and a name: --merge BASE OURS THEIRS [PATH]\n"},
        {{"base.sna", "ours.sna", "theirs.sna", "--info"},
         "mmedit: --info does not go with --merge\n"},
    };
    // The cases share one ours.sna that is not written again between runs, so each depends on the
    // earlier ones having left it alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.back());
        const EditorRun run = merge(c.files);
        EXPECT_EQ(run.status, 2);
        // The three dots are cut off and rfind with position 0 tests for a prefix: for other.sna
        // the message must start with "... another program than BASE: " and may end in any way.
        if (c.message.ends_with("..."))
            EXPECT_EQ(run.err.rfind(c.message.substr(0, c.message.size() - 3), 0), 0u) << run.err;
        else
            EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(file("ours.sna"), ours);
    }
    // Calls run_mmedit directly because merge() passes --merge as an argument of its own and so
    // cannot attach a value to it.
    const EditorRun joined = run_mmedit(dir_, {"--merge=base.sna", "ours.sna", "theirs.sna"});
    EXPECT_EQ(joined.status, 2);
    EXPECT_EQ(joined.err, "mmedit: --merge takes no value\n");
    EXPECT_EQ(file("ours.sna"), ours);
}

}  // namespace
