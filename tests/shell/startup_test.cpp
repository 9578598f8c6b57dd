// Start-up through the real binary: the command line, the load, the choice
// of display mode and the exit statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "fixtures/snapshot_builder.h"
#include "image/snapshot_detect.h"
#include "shell/game_question.h"
#include "support/editor_run.h"

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir(); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void snapshot(const std::string& name) const {
        ASSERT_TRUE(demo_snapshot().write(dir + "/" + name));
    }
    // Size of the screen dump the editor's first screen gives: tells the mode.
    size_t screen_bytes(const std::vector<std::string>& args) const {
        std::filesystem::remove(dir + "/screen.bin");
        const EditorRun run = run_editor(dir, args, "dump screen.bin\nkey ESC\n");
        EXPECT_EQ(run.status, 0) << run.err;
        return read_file(dir + "/screen.bin").size();
    }
    std::string dir;
};

constexpr size_t VGA = 64000, CGA = 16384, MDA = 4000;

TEST_F(Startup, CommandLineOrderAndLastWins) {
    snapshot("mmorris.sna");
    snapshot("other.sna");
    EXPECT_EQ(screen_bytes({}), VGA);  // the default file, automatic choice
    EXPECT_EQ(screen_bytes({"-c", "other.sna"}), CGA);
    EXPECT_EQ(screen_bytes({"other.sna", "-C"}), CGA);
    EXPECT_EQ(screen_bytes({"-m", "-v"}), VGA);
    EXPECT_EQ(screen_bytes({"-Vanything"}), VGA);
    EXPECT_EQ(screen_bytes({"-mda"}), MDA);
    EXPECT_EQ(screen_bytes({"-x", "-"}), VGA);  // neither is an option nor a file name
    EXPECT_EQ(screen_bytes({"missing.sna", "other.sna"}), VGA);
}

TEST_F(Startup, AutomaticChoiceFallsFromVgaToCgaToMda) {
    snapshot("mmorris.sna");
    EXPECT_EQ(screen_bytes({"--adapter=vga"}), VGA);
    EXPECT_EQ(screen_bytes({"--adapter=cga"}), CGA);
    EXPECT_EQ(screen_bytes({"--adapter=mda"}), MDA);
    const EditorRun none = run_editor(dir, {"--adapter=none"}, "key ESC\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "Could not select a graphics mode\n");
}

TEST_F(Startup, AModeAskedForHasNoFallBack) {
    snapshot("mmorris.sna");
    const EditorRun run = run_editor(dir, {"--adapter=cga", "-v"}, "key ESC\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Could not select a graphics mode\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(Startup, LoadNeedsTheWholeSnapshot) {
    const auto image = demo_snapshot().bytes();
    struct Case {
        size_t size;
        int status;
    };
    for (const Case c : {Case{49178, 1}, Case{49179, 0}, Case{49180, 0}, Case{0, 1}}) {
        std::vector<uint8_t> bytes = image;
        bytes.resize(c.size, 0xEE);
        ASSERT_TRUE(write_file(dir + "/sized.sna", bytes));
        const EditorRun run = run_editor(dir, {"sized.sna"}, "key ESC\n");
        EXPECT_EQ(run.status, c.status) << c.size;
        EXPECT_EQ(run.err, c.status ? "Could not load sized.sna\nthe file is too short for a "
                                      "snapshot (" +
                                          std::to_string(c.size) + " bytes)\n"
                                    : "")
            << c.size;
    }
    const EditorRun missing = run_editor(dir, {"-v", "nothing.sna"}, "key ESC\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Could not load nothing.sna\nNo such file or directory\n");
    // A script has no one to offer the snapshots of the folder to.
    const EditorRun default_missing = run_editor(dir, {}, "key ESC\n");
    EXPECT_EQ(default_missing.status, 1);
    EXPECT_EQ(default_missing.err, "Could not load mmorris.sna\nNo such file or directory\n");
    EXPECT_EQ(default_missing.out, "");
    // A folder and a device are no snapshots either, and say why.
    const EditorRun folder = run_editor(dir, {"."}, "key ESC\n");
    EXPECT_EQ(folder.err, "Could not load .\nit is a directory, not a regular file\n");
    const EditorRun device = run_editor(dir, {"/dev/null"}, "key ESC\n");
    EXPECT_EQ(device.err,
              "Could not load /dev/null\nit is a character device, not a regular file\n");
}

// A file of a known format that cannot be read says why on a second line.
TEST_F(Startup, ARefusedSnapshotSaysWhy) {
    ASSERT_TRUE(write_file(dir + "/broken.z80", std::vector<uint8_t>(20, 1)));
    const EditorRun broken = run_editor(dir, {"broken.z80"}, "key ESC\n");
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err, "Could not load broken.z80\nthe file is too short for a .z80 header\n");

    ASSERT_TRUE(write_file(dir + "/huge.sna", {}));
    std::filesystem::resize_file(dir + "/huge.sna", 100ull << 30);  // sparse: takes no room
    const EditorRun huge = run_editor(dir, {"huge.sna"}, "key ESC\n");
    EXPECT_EQ(huge.status, 1);
    EXPECT_EQ(huge.err,
              "Could not load huge.sna\nthe file is larger than 16 MiB, more than any snapshot "
              "holds\n");
}

TEST_F(Startup, BreakKeyEndsWith255WithoutAQuestion) {
    snapshot("mmorris.sna");
    // A change is pending, yet Ctrl+C ends the run at once.
    for (const char* key : {"CTRL+C", "CTRL+BREAK"}) {
        const EditorRun run = run_editor(dir, {}, std::string("key SPACE\nkey ") + key + "\n");
        EXPECT_EQ(run.status, 255) << key;
        EXPECT_EQ(run.err, "") << key;
    }
}

TEST_F(Startup, ScriptEndAndBadScriptsHaveTheirOwnStatuses) {
    snapshot("mmorris.sna");
    const EditorRun ended = run_editor(dir, {}, "key RIGHT\n");
    EXPECT_EQ(ended.status, 3);
    EXPECT_NE(ended.err.find("mmedit: input script ended"), std::string::npos);
    const EditorRun bad = run_editor(dir, {}, "key RIGHT\nfrobnicate\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find('2'), std::string::npos) << bad.err;  // names the line
}

}  // namespace

namespace {

// Another program's snapshot opens only when the user says so: N and ESC
// end the run with status 1 and touch nothing, Y opens it for editing,
// --force opens it without the question.
TEST_F(Startup, AFileUnlikeTheGameOpensOnlyWhenTheUserSaysSo) {
    const std::vector<uint8_t> other =
        read_file(std::string(MMEDIT_FIXTURE_DIR) + "/real-sna/remogatto_hello.sna");
    ASSERT_TRUE(write_file(dir + "/other.sna", other));
    const std::string edit = "key RIGHT DOWN 4 SPACE\nkey F2 ENTER ESC\n";
    DecodedSnapshot decoded;
    std::string why;
    ASSERT_TRUE(decode_snapshot_any(other, "other.sna", decoded, why)) << why;
    const GameCheck check = check_looks_like_the_game(decoded);
    ASSERT_FALSE(check.looks_like_the_game);
    const std::string question = unlike_game_question("other.sna", check);
    EXPECT_EQ(question.rfind("other.sna does not look like Mighty\nMorris: ", 0), 0u) << question;
    EXPECT_EQ(question.substr(question.size() - 21), "Edit it anyway (Y/N)?");
    for (const char* answer : {"N", "ESC"}) {
        SCOPED_TRACE(answer);
        std::filesystem::remove(dir + "/question.txt");
        const EditorRun run =
            run_editor(dir, {"-m", "other.sna"},
                       std::string("text question.txt\nkey ") + answer + "\n" + edit);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(read_file(dir + "/other.sna"), other);
        // Each line of the question is on the screen, in its box.
        const std::vector<uint8_t> shown = read_file(dir + "/question.txt");
        const std::string screen(shown.begin(), shown.end());
        std::string lines = question + "\n";
        for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_NE(screen.find(lines.substr(at, end - at)), std::string::npos) << screen;
    }
    const EditorRun yes = run_editor(dir, {"other.sna"}, "key Y\n" + edit);
    EXPECT_EQ(yes.status, 0) << yes.err;
    const std::vector<uint8_t> edited = read_file(dir + "/other.sna");
    EXPECT_NE(edited, other);
    EXPECT_EQ(edited.size(), other.size());

    ASSERT_TRUE(write_file(dir + "/other.sna", other));
    const EditorRun forced = run_editor(dir, {"--force", "other.sna"}, edit);
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(read_file(dir + "/other.sna"), edited);
}

}  // namespace
