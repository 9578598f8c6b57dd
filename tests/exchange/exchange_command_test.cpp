// The command line of the exchange jobs, run as the mmedit binary: bad
// options end with status 2 before anything is read or written, files that
// cannot be had with status 1, imports leave the snapshot as it was unless
// they succeed, the text goes through pipes, and the level file names come
// from the pattern.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "exchange/exchange_command.h"
#include "exchange/exchange_helpers.h"
#include "support/editor_run.h"

namespace {

// Each test works in its own folder, made afresh with demo.sna in it, and runs the real binary
// there. File names on the command line are relative to that folder, while the test's own reads
// and writes go through dir_.
class ExchangeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_snapshot_folder();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // empty dir_, where its paths would start at the root.
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { remove_folder_unless_failed(dir_); }
    EditorRun mmedit(const std::vector<std::string>& args) { return run_mmedit(dir_, args); }
    std::vector<uint8_t> file(const std::string& name) { return read_file(dir_ + "/" + name); }
    std::string text_file(const std::string& name) {
        const std::vector<uint8_t> bytes = file(name);
        return std::string(bytes.begin(), bytes.end());
    }
    // The files in the folder, but for the runner's own captures.
    std::set<std::string> files() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // The captures belong to the test runner and not to the program, so leaving them out
            // lets a set taken before a run be compared with one taken after it. The iterator does
            // not go into subfolders.
            if (name != ".stdout" && name != ".stderr") names.insert(name);
        }
        return names;
    }
    // An inode number belongs to the file and not to its name, so a save that puts a new file in
    // place of the old one shows here even when the bytes are the same.
    ino_t inode(const std::string& name) {
        struct stat info {};
        ::stat((dir_ + "/" + name).c_str(), &info);
        return info.st_ino;
    }
    // The && keeps the command from running in some other directory if the cd fails. The quoting
    // relies on a folder name without a single quote in it.
    std::string shell(const std::string& command) { return "cd '" + dir_ + "' && " + command; }

    std::string dir_;
};

// The numeric cases sit just outside their ranges: scales 0 and 9 around 1 to 8, levels -1 and 4
// around 0 to 3. The last group gives options that belong to a job without naming that job.
TEST_F(ExchangeCommand, ABadOptionEndsWithStatus2AndTouchesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--export-png=map.png"},
         "--export-png=map.png: a pattern for all levels needs %d (or %02d) for the level number"},
        {{"--export-png=map%s.png", "--level=1"},
         "--export-png=map%s.png: in a pattern only %d, %0Nd and %% may follow a %"},
        {{"--export-png=m%d.png", "--mode=ega"}, "--mode=ega: the mode is vga, cga or mda"},
        {{"--export-png=m%d.png", "--png-scale=0"},
         "--png-scale=0: the scale is a whole number from 1 to 8"},
        {{"--export-png=m%d.png", "--png-scale=9"},
         "--png-scale=9: the scale is a whole number from 1 to 8"},
        {{"--export-png=m%d.png", "--aspect=wide"}, "--aspect=wide: the aspect is square or pc"},
        {{"--export-png=m%d.png", "--level=-1"}, "-1: wait"},  // placeholder replaced below
        {{"--export-png=m%d.png", "--level=4"}, "--level=4: the 16K engine has levels 0-3"},
        {{"--export-text"}, "--export-text needs a file name (--export-text=FILE)"},
        {{"--import-text="}, "--import-text needs a file name (--import-text=FILE)"},
        {{"--info=yes"}, "--info takes no value"},
        {{"--info", "--json=1"}, "--json takes no value"},
        {{"--info", "--export-text=a.txt"},
         "--info and --export-text are two jobs; give one at a time"},
        {{"--info", "--mode=vga"}, "--mode does not go with --info"},
        {{"--export-text=a.txt", "--output=b.sna"}, "--output does not go with --export-text"},
        {{"--host=headless", "--info"}, "--host does not go with --info (try --help)"},
        {{"--info", "-c"},
         "-c chooses the editor's display; a picture's mode is --mode=vga|cga|mda"},
        {{"--info", "other.sna"}, "more than one snapshot named (demo.sna, other.sna)"},
        {{"--export-tiles=-"},
         "--export-tiles=- : standard input and output are for the text form only"},
        // An option of a job, with no job.
        {{"--json"}, "--json goes with --info (try --help)"},
        {{"--png-scale=2"}, "--png-scale goes with --export-png (try --help)"},
        {{"-m", "--level=1"}, "--level goes with --export-png (try --help)"},
        {{"--output=b.sna"},
         "--output goes with --import-text, --import-tiles or --import-title (try --help)"},
    };
    // Index 6 is the --level=-1 row, counted by position. A row added or removed above it moves
    // the index, and the message would then land on the wrong case.
    cases[6].message = "--level=-1: a level is a number from 0, or all";
    const std::set<std::string> before = files();
    for (Case& c : cases) {
        // The snapshot comes first, so options must also be accepted after a file name. It also
        // makes other.sna the second snapshot in the case that complains about two.
        std::vector<std::string> args = {"demo.sna"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const EditorRun run = mmedit(args);
        EXPECT_EQ(run.status, 2) << c.message;
        // The whole of standard error is compared, so one line with the program's prefix is all
        // that may be printed: no usage text and no second complaint.
        EXPECT_EQ(run.err, "mmedit: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(files(), before);
}

TEST_F(ExchangeCommand, ASnapshotThatCannotBeLoadedEndsWithStatus1) {
    std::vector<uint8_t> short_file = file("demo.sna");
    // A 48K SNA file is a 27-byte header and 49,152 bytes of memory, 49,179 in all, so this one is
    // a single byte short.
    short_file.resize(49178);
    ASSERT_TRUE(write_file(dir_ + "/short.sna", short_file));
    for (const char* name : {"missing.sna", "short.sna"}) {
        const EditorRun run = mmedit({"--export-text=out.txt", name});
        EXPECT_EQ(run.status, 1);
        // rfind with position 0 can only match at the start, so this tests the beginning of the
        // message and leaves the reason on the next line open, since it differs between a missing
        // and a short file.
        EXPECT_EQ(run.err.rfind(std::string("Could not load ") + name + "\n", 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/out.txt"));
    }
}

TEST_F(ExchangeCommand, AnExportNeverReplacesTheSnapshotItself) {
    // The link's target is relative to the folder the link is in, so link.sna and demo.sna are two
    // names for one file.
    ASSERT_EQ(::symlink("demo.sna", (dir_ + "/link.sna").c_str()), 0);
    const std::vector<uint8_t> original = file("demo.sna");
    // The three runs reach the snapshot by its own name, by a link given as the output, and by ./
    // while the link is given as the input, so comparing names as text would not be enough. Only
    // the first list spells out its type, because the loop cannot deduce an element type from bare
    // braces.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--export-text=demo.sna", "demo.sna"},
          {"--export-png=link.sna", "--level=0", "demo.sna"},
          {"--export-tiles=./demo.sna", "link.sna"}}) {
        const EditorRun run = mmedit(args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_NE(run.err.find("it is the snapshot itself"), std::string::npos) << run.err;
        EXPECT_EQ(file("demo.sna"), original);
    }
}

TEST_F(ExchangeCommand, AFailedImportLeavesTheSnapshotAndNoStrayFile) {
    ASSERT_EQ(mmedit({"--export-text=game.txt", "demo.sna"}).status, 0);
    std::vector<std::string> lines = split_lines(text_file("game.txt"));
    const size_t morris = find_line(lines, "morris 20 2");
    ASSERT_LT(morris, lines.size());
    // Column 32 is the first one off the map, whose columns are 0 to 31.
    lines[morris] = "morris 20 32";
    const std::string text = join_lines(lines);
    ASSERT_TRUE(write_file(dir_ + "/bad.txt", std::vector<uint8_t>(text.begin(), text.end())));
    const std::vector<uint8_t> original = file("demo.sna");
    // The set is taken after bad.txt is written, so the only thing that could change it is a file
    // the import leaves behind, such as a temporary one.
    const std::set<std::string> before = files();

    const EditorRun run = mmedit({"--import-text=bad.txt", "demo.sna"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "bad.txt:" + std::to_string(morris + 1) +
                  ": morris at row 20, column 32 is off the map (rows 0-23, columns 0-31)\n");
    EXPECT_EQ(file("demo.sna"), original);
    EXPECT_EQ(files(), before);
}

TEST_F(ExchangeCommand, AnImportSavesInPlaceOrToOutputAndLeavesAnUnchangedSnapshotAlone) {
    ASSERT_EQ(mmedit({"--export-text=game.txt", "demo.sna"}).status, 0);
    const std::vector<uint8_t> original = file("demo.sna");

    // Nothing changes: the file is not even rewritten.
    const ino_t first = inode("demo.sna");
    ASSERT_EQ(mmedit({"--import-text=game.txt", "demo.sna"}).status, 0);
    EXPECT_EQ(inode("demo.sna"), first);

    std::string text = text_file("game.txt");
    // "bell 14 21" is 10 characters long. If the demo had no such line, find would return npos and
    // replace would throw std::out_of_range, so the test cannot go on with an unedited text.
    text.replace(text.find("bell 14 21"), 10, "bell 14 22");
    ASSERT_TRUE(write_file(dir_ + "/edited.txt", std::vector<uint8_t>(text.begin(), text.end())));
    // The import with --output has to run before the one in place: it needs demo.sna still
    // unedited, and its result, copy.sna, is what the import in place is then measured against.
    ASSERT_EQ(mmedit({"--import-text=edited.txt", "--output=copy.sna", "demo.sna"}).status, 0);
    EXPECT_EQ(file("demo.sna"), original);
    const std::vector<uint8_t> copy = file("copy.sna");
    ASSERT_EQ(copy.size(), original.size());
    EXPECT_NE(copy, original);

    ASSERT_EQ(mmedit({"--import-text=edited.txt", "demo.sna"}).status, 0);
    EXPECT_EQ(file("demo.sna"), copy);

    // An output that cannot be written is a failure, and says why.
    const EditorRun run =
        mmedit({"--import-text=game.txt", "--output=no/such/dir.sna", "demo.sna"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("mmedit: could not write no/such/dir.sna: ", 0), 0u) << run.err;
}

TEST_F(ExchangeCommand, TheTextGoesThroughPipes) {
    ASSERT_EQ(mmedit({"--export-text=game.txt", "demo.sna"}).status, 0);
    std::string piped;
    // The captured output must equal the exported file exactly, so nothing but the text may go to
    // standard output when the name is "-".
    ASSERT_EQ(run_command(shell(std::string(MMEDIT_BINARY) + " --export-text=- demo.sna"), &piped),
              0);
    EXPECT_EQ(piped, text_file("game.txt"));

    // A one-line edit by sed on the way back in.
    ASSERT_EQ(run_command(shell(std::string(MMEDIT_BINARY) +
                                " --export-text=- demo.sna | sed 's/^keeper 5 6$/keeper 6 6/' | " +
                                MMEDIT_BINARY + " --import-text=- demo.sna")),
              0);
    std::string after;
    ASSERT_EQ(run_command(shell(std::string(MMEDIT_BINARY) + " --export-text=- demo.sna"), &after),
              0);
    // The newlines on both sides make these whole-line matches; without them "keeper 6 6" would
    // also be found inside a longer line such as "keeper 6 60".
    EXPECT_NE(after.find("\nkeeper 6 6\n"), std::string::npos);
    EXPECT_EQ(after.find("\nkeeper 5 6\n"), std::string::npos);

    std::string err;
    // The 2>&1 is needed because the helper captures standard output and the message goes to
    // standard error. For input from a pipe the message says <stdin> where a file name would
    // stand.
    EXPECT_EQ(run_command(shell("printf 'engine 16k\\n' | " + std::string(MMEDIT_BINARY) +
                                " --import-text=- demo.sna 2>&1"),
                          &err),
              1);
    EXPECT_EQ(err, "<stdin>:1: not an mmedit text: it must begin with \"mmedit-text 1\"\n");
}

TEST_F(ExchangeCommand, ThePatternNamesEachLevelsFile) {
    // for_all says that one pattern has to name a file for every level. "map.png" is then refused,
    // since all the levels would share one file, but it is accepted for a single level.
    // "100%%.png" is refused as well: %% is only a percent sign and holds no number.
    struct Case {
        std::string pattern;
        bool for_all, valid;
        int level;
        std::string name;
    } cases[] = {
        {"level-%d.png", true, true, 7, "level-7.png"},
        {"level-%02d.png", true, true, 7, "level-07.png"},
        {"%03d/%d.png", true, true, 41, "041/41.png"},
        {"100%%-%d.png", true, true, 3, "100%-3.png"},
        {"map.png", false, true, 3, "map.png"},
        {"map.png", true, false, 0, ""},
        {"100%%.png", true, false, 0, ""},
        {"m%s.png", false, false, 0, ""},
        {"m%.png", false, false, 0, ""},
        {"m%0d.png", false, false, 0, ""},
        {"m%", false, false, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valid_level_pattern(c.pattern, c.for_all), c.valid) << c.pattern;
        // level_file_name is called only for a pattern that passed the check. With level 41,
        // "%03d/%d.png" gives "041/41.png": the number may appear more than once, each time with
        // its own width.
        if (c.valid) {
            EXPECT_EQ(level_file_name(c.pattern, c.level), c.name);
        }
    }
}

// The 128K snapshot keeps its extra pages through an import.
TEST_F(ExchangeCommand, AnImportKeepsAllOfALongerSnapshot) {
    const std::string fixture =
        std::string(MMEDIT_FIXTURE_DIR) + "/real-sna/maziac_sample_2020_128k.sna";
    ASSERT_TRUE(write_file(dir_ + "/big.sna", read_file(fixture)));
    ASSERT_EQ(mmedit({"--export-text=big.txt", "big.sna"}).status, 0);
    // Unlike an import in place, one with --output writes its file even when the text changes
    // nothing, so the copy can be compared with the fixture byte for byte.
    ASSERT_EQ(mmedit({"--import-text=big.txt", "--output=copy.sna", "big.sna"}).status, 0);
    EXPECT_EQ(file("copy.sna"), read_file(fixture));
}

}  // namespace

namespace {

// Another program's snapshot is worked on, with a warning that --force
// leaves out; --info says it, with the reason, in both its forms.
TEST_F(ExchangeCommand, AFileUnlikeTheGameIsSaidSoAndWorkedOn) {
    ASSERT_TRUE(write_file(dir_ + "/other.sna", read_file(std::string(MMEDIT_FIXTURE_DIR) +
                                                          "/real-sna/remogatto_hello.sna")));
    // The text stops at the opening bracket, so the tests do not depend on the details given
    // inside it.
    const std::string unlike = "other.sna does not look like Mighty Morris: the byte at 0x6100 (";
    const EditorRun info = mmedit({"--info", "other.sna"});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("\n" + unlike), std::string::npos) << info.out;
    const EditorRun json = mmedit({"--info", "--json", "other.sna"});
    EXPECT_EQ(json.status, 0);
    // Matching both keys in one string also fixes their order and the two-space indent. For the
    // game itself the "why" key is left out altogether, as the checks below show.
    EXPECT_NE(
        json.out.find("\n  \"looks_like_the_game\": false,\n  \"why\": \"the byte at 0x6100 ("),
        std::string::npos)
        << json.out;
    const EditorRun game = mmedit({"--info", "--json", "demo.sna"});
    EXPECT_NE(game.out.find("\n  \"looks_like_the_game\": true,\n"), std::string::npos);
    EXPECT_EQ(game.out.find("\"why\""), std::string::npos);
    EXPECT_EQ(mmedit({"--info", "demo.sna"}).out.find("does not look like"), std::string::npos);

    const EditorRun exported = mmedit({"--export-text=other.txt", "other.sna"});
    EXPECT_EQ(exported.status, 0);
    // The warning must be the first thing on standard error, yet the status stays 0 and the file
    // is written.
    EXPECT_EQ(exported.err.rfind("mmedit: warning: " + unlike, 0), 0u) << exported.err;
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/other.txt"));
    const EditorRun forced = mmedit({"--import-text=other.txt", "--force", "other.sna"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.err, "");
    // The game's own snapshot gives no warning even without --force.
    EXPECT_EQ(mmedit({"--export-text=demo.txt", "demo.sna"}).err, "");
}

// Every name an export would write is checked before the first is written.
TEST_F(ExchangeCommand, AJobChecksEveryOutputNameBeforeWritingAny) {
    ASSERT_TRUE(write_file(dir_ + "/lv2.sna", file("demo.sna")));
    const std::set<std::string> before = files();
    // The pattern becomes lv2.sna, the snapshot's own name, only at level 2. If each name were
    // checked just before its own write, lv0.sna and lv1.sna would already be in the folder, and
    // the comparison at the end would find them.
    const EditorRun own = mmedit({"--export-png=lv%d.sna", "lv2.sna"});
    EXPECT_EQ(own.status, 1);
    EXPECT_EQ(own.err, "mmedit: will not write lv2.sna: it is the snapshot itself\n");
    const EditorRun nowhere = mmedit({"--export-png=no/such/lv%d.png", "demo.sna"});
    EXPECT_EQ(nowhere.status, 1);
    // The message names level 0, the first file the pattern gives, and appears once rather than
    // once a level.
    EXPECT_EQ(nowhere.err, "mmedit: could not write no/such/lv0.png: No such file or directory\n");
    EXPECT_EQ(files(), before);
}

// A name with an escape sequence in it reaches the terminal escaped, in
// every message that prints it.
TEST_F(ExchangeCommand, EveryNameItPrintsIsEscaped) {
    // The string starts with a real escape byte, 0x1B, and is a terminal sequence for red text. In
    // the expected messages the doubled backslash stands for the four visible characters \x1b.
    const std::string red = "\x1b[31m";
    const EditorRun missing = mmedit({"--info", red + ".sna"});
    EXPECT_EQ(missing.err, "Could not load \\x1b[31m.sna\nNo such file or directory\n");
    // The file really has the escape byte in its name. Its content is neither an mmedit text nor a
    // PNG, so one file serves both the text and the picture import.
    ASSERT_TRUE(write_file(dir_ + "/" + red + ".txt", {'x', '\n'}));
    const EditorRun text = mmedit({"--import-text=" + red + ".txt", "demo.sna"});
    EXPECT_EQ(text.err.rfind("\\x1b[31m.txt:1: not an mmedit text", 0), 0u) << text.err;
    const EditorRun picture = mmedit({"--import-title=" + red + ".txt", "demo.sna"});
    EXPECT_EQ(picture.err, "\\x1b[31m.txt: not a PNG file\n");
    const EditorRun unreadable = mmedit({"--import-tiles=" + red + "/x.png", "demo.sna"});
    EXPECT_EQ(unreadable.err, "mmedit: cannot read \\x1b[31m/x.png: No such file or directory\n");
    const EditorRun write = mmedit({"--export-text=" + red + "/x.txt", "demo.sna"});
    EXPECT_EQ(write.err, "mmedit: could not write \\x1b[31m/x.txt: No such file or directory\n");
    // The text import was compared only by the start of its message, so this search is what covers
    // the rest of it.
    for (const EditorRun* run : {&missing, &text, &picture, &unreadable, &write})
        EXPECT_EQ(run->err.find('\x1b'), std::string::npos);
}

// Output that cannot be written says why and ends with status 1, --help and
// --version too.
TEST_F(ExchangeCommand, WriteFailuresSayWhy) {
    // On Linux /dev/full accepts an open and fails each write with "No space left on device". The
    // message expected here is a different one: the output is turned down for not being a regular
    // file, before any write could fail.
    const EditorRun device = mmedit({"--export-text=/dev/full", "demo.sna"});
    EXPECT_EQ(device.status, 1);
    EXPECT_EQ(device.err,
              "mmedit: could not write /dev/full: it is not a regular file (a device or a pipe), "
              "which mmedit does not write into\n");
    const EditorRun folder = mmedit({"--export-tiles=.", "demo.sna"});
    EXPECT_EQ(folder.err, "mmedit: could not write .: Is a directory\n");
    const std::string binary = MMEDIT_BINARY;
    // The entries are pasted into a shell command, so the last one can carry its snapshot name
    // along with the option.
    for (const char* option : {"--help", "--version", "--export-text=-  demo.sna"}) {
        SCOPED_TRACE(option);
        std::string err;
        // The order of the redirections matters: 2>&1 first ties standard error to the captured
        // output, and only then does standard output go to the full device. Reversed, the message
        // would go to the device too.
        const int status = run_command(shell(binary + " " + option + " 2>&1 >/dev/full"), &err);
        // With buffered output a failure may appear only when the buffer is flushed, so even the
        // short text of --version has to be checked to its end for the status to be 1.
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
        EXPECT_EQ(err.rfind("mmedit: ", 0), 0u) << err;
    }
}

}  // namespace
