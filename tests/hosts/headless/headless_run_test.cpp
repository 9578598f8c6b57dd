// The mmedit binary driven by the headless host: what a script can do and
// how each way of ending shows in the exit status and on standard error.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "fixtures/snapshot_builder.h"
#include "support/editor_run.h"

namespace {

// Each test gets its own temporary directory holding a freshly written 16K game.sna. The editor
// runs inside that directory and file() reads from it, so scripts can name their files without a
// path. The snapshot stays on disk between runs, so a second run() in one test starts from
// whatever the first one saved.
class HeadlessRun : public testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir();
        // A fatal failure here leaves SetUp at once and skips the test body; with an empty dir_
        // the snapshot's path would become /game.sna.
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(SnapshotBuilder(FixtureEngine::K16).write(dir_ + "/game.sna"));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The arguments are taken by value so that the snapshot's name can be added after the options.
    EditorRun run(const std::string& script, std::vector<std::string> args = {}) {
        args.push_back("game.sna");
        return run_editor(dir_, args, script);
    }
    std::vector<uint8_t> file(const std::string& name) { return read_file(dir_ + "/" + name); }

    std::string dir_;
};

}  // namespace

TEST_F(HeadlessRun, AScriptThatDoesNotParseEndsBeforeTheEditorStarts) {
    // The snapshot is missing: had the editor started it would say so.
    EditorRun r = run_editor(dir_, {"absent.sna"}, "key ESC\n\n  click 10\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "mmedit: script line 3: click needs two numbers: X Y\n");
}

TEST_F(HeadlessRun, TheEndOfTheScriptEndsTheRunWithStatus3) {
    EditorRun r = run("key RIGHT\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "mmedit: input script ended\n");

    r = run_mmedit(dir_, {"--host=headless", "game.sna"});  // no script at all
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "mmedit: input script ended\n");
}

TEST_F(HeadlessRun, DumpsSeeTheScreenThePreviousLineLeft) {
    struct Case {
        const char* adapter;
        size_t bytes;
    };
    // The sizes are the adapters' screen memory: 320 x 200 pixels at a byte each is 64000, the CGA
    // has 16 KB, and 80 x 25 characters with an attribute byte each make 4000.
    for (const Case& c : {Case{"vga", 64000}, Case{"cga", 16384}, Case{"mda", 4000}}) {
        EditorRun r = run("dump before.bin\nkey RIGHT\ndump after.bin\nkey ESC\n",
                          {std::string("--adapter=") + c.adapter});
        SCOPED_TRACE(c.adapter);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<uint8_t> before = file("before.bin"), after = file("after.bin");
        EXPECT_EQ(before.size(), c.bytes);
        EXPECT_EQ(after.size(), c.bytes);
        EXPECT_NE(before, after);  // the cursor moved in between
    }
}

TEST_F(HeadlessRun, TextAndScreenshotOfTheMonochromeScreen) {
    EditorRun r = run("text screen.txt\nscreenshot screen.png\nkey ESC\n", {"--adapter=mda"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> text = file("screen.txt");
    std::string s(text.begin(), text.end());
    // One newline for each of the 25 text rows.
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 25);
    EXPECT_EQ(s.rfind("Level", 0), 0u) << s.substr(0, 80);
    std::vector<uint8_t> png = file("screen.png");
    ASSERT_GT(png.size(), 8u);
    // The first byte of a PNG signature is 0x89, not a letter, so the comparison takes bytes 1 to
    // 3.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

// Every script has a key ESC after the failing line, so status 2 also shows that the run stopped
// at that line and did not go on to quit normally.
TEST_F(HeadlessRun, LinesThatCannotBeCarriedOutEndWithStatus2) {
    struct Case {
        std::string script;
        std::string err;
    };
    const Case cases[] = {
        {"key RIGHT\ntext screen.txt\nkey ESC\n",
         "mmedit: script line 2: text needs the monochrome text mode 07h, but the screen is in "
         "mode 13h\n"},
        {"screenshot no/such/dir/a.png\nkey ESC\n",
         "mmedit: script line 1: cannot write no/such/dir/a.png: No such file or directory\n"},
        {"dump no/such/dir/a.bin\nkey ESC\n",
         "mmedit: script line 1: cannot write no/such/dir/a.bin: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        EditorRun r = run(c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_EQ(r.err, c.err);
    }
}

// Byte 3 is the character code of Ctrl+C. Each script is a single line, so a break that was
// ignored would show as status 3, the end of the script.
TEST_F(HeadlessRun, ABreakEndsTheRunWithStatus255) {
    for (const char* script : {"key CTRL+BREAK\n", "byte 3\n", "key CTRL+C\n"}) {
        EditorRun r = run(script);
        EXPECT_EQ(r.status, 255) << script;
        EXPECT_EQ(r.err, "") << script;
    }
}

TEST_F(HeadlessRun, ADragPaintsEveryCellItPassesAndTheSaveKeepsThem) {
    // Cell type 1, then a drag along map row 0 over columns 0, 1 and 2.
    EditorRun r = run("key 1\ndrag 4 12 12 12 20 12\nkey F2\nkey ENTER\nkey ESC\n");
    EXPECT_EQ(r.status, 0) << r.err;
    SnapshotBuilder blank(FixtureEngine::K16);
    std::vector<uint8_t> saved = file("game.sna");
    ASSERT_EQ(saved.size(), blank.bytes().size());
    // A 48K .sna has a 27-byte header followed by memory from 0x4000, so address 0x8000, for
    // example, lies at offset 27 + 0x4000 = 16411.
    size_t row0 = 27 + blank.map_address(0) - 0x4000;
    EXPECT_EQ(saved[row0 + 0], 1);
    EXPECT_EQ(saved[row0 + 1], 1);
    EXPECT_EQ(saved[row0 + 2], 1);
    // The drag ends at x = 20, inside column 2 of 8-pixel cells, so column 3 must keep its old
    // value.
    EXPECT_EQ(saved[row0 + 3], blank.bytes()[row0 + 3]);
}

TEST_F(HeadlessRun, WithoutAMouseClicksChangeNothing) {
    EditorRun r =
        run("key 1\ndump before.bin\nclick 20 20\ndump after.bin\nkey ESC\n", {"--no-mouse"});
    EXPECT_EQ(r.status, 0) << r.err;  // nothing changed, so ESC quits without a question
    EXPECT_EQ(file("before.bin"), file("after.bin"));
    // Without the size check, two empty dumps would pass as equal.
    EXPECT_EQ(file("before.bin").size(), 64000u);
}

TEST_F(HeadlessRun, TheScriptMayComeFromStandardInput) {
    ASSERT_TRUE(write_file(dir_ + "/in.txt", {'d', 'u', 'm', 'p', ' ', 'a', '.', 'b', 'i', 'n',
                                              '\n', 'k', 'e', 'y', ' ', 'E', 'S', 'C', '\n'}));
    std::string command = "cd '" + dir_ +
                          "' && '" MMEDIT_BINARY
                          "' --script=- --adapter=cga game.sna < in.txt 2> err.txt";
    int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS means something only when the process
    // exited normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(file("a.bin").size(), 16384u);
}

TEST_F(HeadlessRun, HostOptionsOfTheProcess) {
    EditorRun r = run_mmedit(dir_, {"--version"});
    EXPECT_EQ(r.status, 0);
    // The + 1 keeps the newline in the comparison. If there were no newline, npos + 1 would wrap
    // to 0 and the empty string would fail the test.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "mmedit " MMEDIT_VERSION "\n");
    EXPECT_NE(r.out.find("\nCopyright (C) "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nLicense MIT"), std::string::npos) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;

    r = run_mmedit(dir_, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--script=FILE"), std::string::npos);

    r = run_mmedit(dir_, {"--adapter=ega", "game.sna"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "mmedit: unknown adapter ega (vga, cga, mda or none)\n");

    r = run_mmedit(dir_, {"--host=headless", "--script=absent.txt", "game.sna"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("absent.txt"), std::string::npos) << r.err;
}

TEST_F(HeadlessRun, AdapterNoneTakesNoMode) {
    EditorRun r = run("key ESC\n", {"--adapter=none"});
    // "none" is an accepted adapter name, so the run gets as far as the editor, which ends with
    // its own message and status 1 rather than the host's 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Could not select a graphics mode\n");
}

// A script file over 256 MiB (here a sparse one) is refused before the
// editor starts, with a message and status 2; so is an endless stream.
TEST_F(HeadlessRun, AScriptOver256MiBIsRefused) {
    const std::string big = dir_ + "/big.txt";
    {
        // The inner block closes the stream, so the text is written out before the file is
        // extended.
        std::ofstream out(big, std::ios::binary);
        out << "key ESC\n";
    }
    // 268435457 bytes, the smallest size over the limit.
    std::filesystem::resize_file(big, (uint64_t{256} << 20) + 1);
    EditorRun r = run_mmedit(dir_, {"--host=headless", "--script=big.txt", "game.sna"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "mmedit: script big.txt is longer than 256 MiB\n");

    // This device has no length to ask for beforehand and never ends, so the limit has to hold
    // while reading.
    r = run_mmedit(dir_, {"--host=headless", "--script=/dev/zero", "game.sna"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "mmedit: script /dev/zero is longer than 256 MiB\n");
}

TEST_F(HeadlessRun, ErrorMessagesShowTheScriptsBytesEscaped) {
    // Printed raw, these bytes would set a terminal's window title.
    EditorRun r = run("key ESC\nkey \x1b]0;owned\x07\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "mmedit: script line 2: bad key name \"\\x1b]0;owned\\x07\"\n");
}

// A script's pointer goes through the mouse driver as the window's does:
// while a dialog is up the pointer is hidden and only its latest state is
// kept, so a click made under the help screen paints nothing once the
// help is gone; the same click on the map screen paints.
TEST_F(HeadlessRun, AClickUnderADialogDoesNotReachTheMapAfterIt) {
    const std::vector<uint8_t> before = file("game.sna");
    EditorRun r = run("key 5\nkey F1\nclick 100 100\nkey ESC\nkey F2\nkey ESC\nkey ESC\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file("game.sna"), before);

    // The first run left the file unchanged, so this one starts from the same snapshot. The
    // changed file also shows that F2 followed by ESC does save, so the first run's unchanged file
    // means that nothing was painted.
    r = run("key 5\nclick 100 100\nkey F2\nkey ESC\nkey ESC\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(file("game.sna"), before);
}
