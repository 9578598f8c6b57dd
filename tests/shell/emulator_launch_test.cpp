// F5 play-testing: how an emulator command is read and completed, which
// emulator and ROM the default picks, and the key itself in this process with
// a stand-in emulator (a shell script that records its arguments and a copy
// of the file it was given) and with no emulator to be found.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "display/display_mode.h"
#include "image/snapshot_image.h"
#include "pc/video_memory.h"
#include "shell/command_loop.h"
#include "shell/command_screens.h"
#include "shell/emulator_launch.h"
#include "shell/play_test_folder.h"
#include "support/test_editor.h"

namespace {

using Words = std::vector<std::string>;

TEST(PlayTestCommand, SplitsWordsLikeAShell) {
    const struct {
        const char* command;
        bool ok;
        Words words;
    } cases[] = {
        {"fuse-sdl", true, {"fuse-sdl"}},
        {"  fuse-sdl \t --machine  48  ", true, {"fuse-sdl", "--machine", "48"}},
        {"emu 'two words' \"and \\\"three\\\"\"", true, {"emu", "two words", "and \"three\""}},
        {"emu 'it''s' \"a\\b\"", true, {"emu", "its", "a\\b"}},
        {"emu a\\ b ''", true, {"emu", "a b", ""}},
        {"/opt/My\\ Emulator/run --snap=%f", true, {"/opt/My Emulator/run", "--snap=%f"}},
        {"emu 'open", false, {}},
        {"emu \"open", false, {}},
        {"", false, {}},
        {"   ", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Words words = {"left over"};
        EXPECT_EQ(split_command_words(c.command, words), c.ok);
        EXPECT_EQ(words, c.words);
    }
}

TEST(PlayTestCommand, PathGoesWherePercentFStandsOrAtTheEnd) {
    const std::string path = "/tmp/x/play-1.sna";
    const struct {
        Words words;
        Words arguments;
    } cases[] = {
        {{"fuse-sdl"}, {"fuse-sdl", path}},
        {{"emu", "--snapshot", "%f", "--fast"}, {"emu", "--snapshot", path, "--fast"}},
        {{"emu", "--load=%f", "%f"}, {"emu", "--load=" + path, path}},
        {{"emu", "100%%", "%f"}, {"emu", "100%", path}},
        {{"emu", "%%f"}, {"emu", "%f", path}},  // an escaped %f is no place for the path
        {{"emu", "50%", "%x"}, {"emu", "50%", "%x", path}},
    };
    for (const auto& c : cases) EXPECT_EQ(emulator_arguments(c.words, path), c.arguments);
}

// A folder of executables (and things that look like them) for PATH lookups.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string add(const std::string& relative, mode_t mode) {
        const std::string path = dir_ + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string dir_;
};

TEST_F(ProgramFolder, FindsTheFirstExecutableFileOnThePath) {
    add("a/emu", 0644);                                    // not executable
    std::filesystem::create_directories(dir_ + "/b/emu");  // a folder
    const std::string in_c = add("c/emu", 0755);
    add("d/emu", 0755);
    const std::string path = dir_ + "/a:" + dir_ + "/b:" + dir_ + "/c:" + dir_ + "/d";
    EXPECT_EQ(find_program_on_path("emu", path.c_str()), in_c);
    EXPECT_EQ(find_program_on_path("other", path.c_str()), "");
    EXPECT_EQ(find_program_on_path("", path.c_str()), "");
    // A name with a slash is taken as it stands, not looked up.
    EXPECT_EQ(find_program_on_path(in_c, "/nowhere"), in_c);
    EXPECT_EQ(find_program_on_path(dir_ + "/a/emu", path.c_str()), "");
    EXPECT_EQ(find_program_on_path("c/emu", path.c_str()), "");  // relative to the current folder
}

TEST_F(ProgramFolder, DefaultIsFuseWithTheFreeRomOnlyWhenNoSinclairRomIsThere) {
    const std::string sdl = add("sdl/fuse-sdl", 0755);
    const std::string gtk = add("gtk/fuse", 0755);
    const std::string both = dir_ + "/sdl:" + dir_ + "/gtk";
    const std::string only_gtk = dir_ + "/gtk";
    const std::string none = dir_ + "/empty";
    const std::string opense = "/usr/share/spectrum-roms/opense.rom";
    const Words free_rom = {"--rom-48", opense};
    const struct {
        const char* name;
        std::string path;
        std::set<std::string> files;
        const char* home;
        Words words;
    } cases[] = {
        {"free ROM only", both, {opense}, "/home/u", {sdl, "--rom-48", opense}},
        {"Sinclair ROM", both, {opense, "/usr/share/spectrum-roms/48.rom"}, "/home/u", {sdl}},
        {"local ROM", both, {opense, "/usr/local/share/spectrum-roms/48.rom"}, "/home/u", {sdl}},
        {"Fuse's own folder", both, {opense, "/usr/share/fuse/48.rom"}, nullptr, {sdl}},
        {"user's ROM", both, {opense, "/home/u/.spectrum-roms/48.rom"}, "/home/u", {sdl}},
        {"user's ROM, no HOME",
         both,
         {opense, "/home/u/.spectrum-roms/48.rom"},
         nullptr,
         {sdl, "--rom-48", opense}},
        {"no ROM at all", both, {}, "/home/u", {sdl}},
        {"GTK build only", only_gtk, {opense}, "/home/u", {gtk, "--rom-48", opense}},
        {"no emulator", none, {opense}, "/home/u", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto exists = [&c](const std::string& file) { return c.files.count(file) > 0; };
        EXPECT_EQ(default_emulator_words(exists, c.path.c_str(), c.home), c.words);
    }
}

// The key in this process, on the monochrome screen, with TMPDIR, PATH and
// MMEDIT_EMULATOR set for the test and put back after it.
class PlayTestInProcess : public ::testing::Test {
protected:
    // Each SetUp builds a fresh editor where the last one was, so that `s` is
    // always the session of the editor in use.
    std::optional<TestEditor> editor{std::in_place};
    EditSession& s = editor->session;

    void SetUp() override {
        if (saved_.empty()) {  // once, not again when a case starts afresh
            for (const char* name : {"TMPDIR", "PATH", "MMEDIT_EMULATOR"}) {
                const char* value = std::getenv(name);
                saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
            }
        }
        editor.emplace();
        ASSERT_EQ(enter_mode_for_test(s, MODE_MDA), 1);
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
        path_ = dir_ + "/game.sna";
        s.image.set_path(path_.c_str());
        std::filesystem::create_directory(dir_ + "/tmp");
        ::setenv("TMPDIR", (dir_ + "/tmp").c_str(), 1);
        ::unsetenv("MMEDIT_EMULATOR");
    }
    void TearDown() override {
        remove_play_test_files();
        for (const Saved& saved : saved_) {
            if (saved.set)
                ::setenv(saved.name, saved.value.c_str(), 1);
            else
                ::unsetenv(saved.name);
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    void run_loop() {
        try {
            run_command_loop(s);
        } catch (const TestInputExhausted&) {}
    }
    // The 25 rows of the text screen, one line each.
    std::string screen_text() {
        const TextScreen screen{
            std::vector<uint8_t>(s.pc.mda_memory.begin(), s.pc.mda_memory.begin() + 4000)};
        std::string text;
        for (int row = 0; row < 25; ++row) text += screen.text(row, 0, 80) + "\n";
        return text;
    }
    // The folders the editor has made under TMPDIR.
    std::vector<std::string> play_folders() const {
        std::vector<std::string> folders;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/tmp"))
            folders.push_back(entry.path().string());
        return folders;
    }
    // A stand-in emulator: writes its arguments, one a line, a copy of the
    // file one of them names and the descriptors it was started with, each
    // complete before "args" appears.
    std::string write_stand_in() const {
        const std::string script = dir_ + "/stand-in emulator";
        std::ofstream(script)
            << "#!/bin/sh\n"
               "out='"
            << dir_
            << "'\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >\"$out/args.part\"\n"
               "for a in \"$@\"; do [ -f \"$a\" ] && file=$a; done\n"
               "cp \"$file\" \"$out/copy.part\"\n"
               "mv \"$out/copy.part\" \"$out/copy\"\n"
               "ls /proc/$$/fd >\"$out/fds\"\n"
               "mv \"$out/args.part\" \"$out/args\"\n";
        ::chmod(script.c_str(), 0755);
        return script;
    }
    // Waits for the stand-in's record of one run; false after 30 seconds.
    bool wait_for_record() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::access((dir_ + "/args").c_str(), F_OK) != 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    Words recorded_arguments() const {
        Words words;
        std::ifstream in(dir_ + "/args");
        for (std::string line; std::getline(in, line);) words.push_back(line);
        return words;
    }

    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved_;
    std::string dir_;
    std::string path_;
};

TEST_F(PlayTestInProcess, F5HandsTheEmulatorTheCurrentImageAndLeavesTheFileAlone) {
    // --emulator wins over MMEDIT_EMULATOR, which wins over the default.
    for (bool from_option : {true, false}) {
        SCOPED_TRACE(from_option ? "--emulator" : "MMEDIT_EMULATOR");
        TearDown();
        SetUp();
        SnapshotBuilder image = fixture_16k();
        ASSERT_TRUE(image.write(path_));
        ASSERT_TRUE(s.image.load());
        const std::string command = "'" + write_stand_in() + "' --machine 48 %f --fast";
        if (from_option) {
            s.emulator = command.c_str();
            ::setenv("MMEDIT_EMULATOR", "/nonexistent/emulator", 1);
        } else {
            ::setenv("MMEDIT_EMULATOR", command.c_str(), 1);
        }

        // A descriptor the editor holds open, as a host would, without
        // close-on-exec.
        const int held = ::open("/dev/null", O_RDONLY);
        ASSERT_GT(held, 2);
        queue_bytes(s, {'3', ' ', 0, 0x3F});  // cell type 3 at the top left, then F5
        run_loop();
        ::close(held);
        ASSERT_TRUE(wait_for_record()) << "the stand-in emulator never ran";
        std::ifstream fds(dir_ + "/fds");
        for (int fd; fds >> fd;)
            EXPECT_NE(fd, held) << "the emulator inherited the editor's descriptor";

        const Words arguments = recorded_arguments();
        ASSERT_EQ(arguments.size(), 4u);
        EXPECT_EQ(arguments[0], "--machine");
        EXPECT_EQ(arguments[1], "48");
        EXPECT_EQ(arguments[3], "--fast");
        const std::string snapshot = arguments[2];
        const std::vector<std::string> folders = play_folders();
        ASSERT_EQ(folders.size(), 1u);
        EXPECT_EQ(std::filesystem::path(snapshot).parent_path().string(), folders[0]);
        EXPECT_EQ(std::filesystem::path(snapshot).extension().string(), ".sna");
        EXPECT_EQ(std::filesystem::status(folders[0]).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);

        const std::vector<uint8_t> original = image.bytes();
        image.cell(0, 0, 0, 3);
        EXPECT_EQ(read_file(dir_ + "/copy"), image.bytes());
        EXPECT_EQ(read_file(path_), original);  // the user's file is not written
        EXPECT_TRUE(std::filesystem::exists(snapshot));

        remove_play_test_files();  // what happens at exit
        EXPECT_FALSE(std::filesystem::exists(snapshot));
        EXPECT_TRUE(play_folders().empty());
    }
}

TEST_F(PlayTestInProcess, EachPlayTestGetsAFileOfItsOwn) {
    ASSERT_TRUE(fixture_16k().write(path_));
    ASSERT_TRUE(s.image.load());
    const std::string command = "'" + write_stand_in() + "'";
    s.emulator = command.c_str();
    std::vector<std::string> snapshots;
    for (int run = 0; run < 2; ++run) {
        std::filesystem::remove(dir_ + "/args");
        queue_bytes(s, {0, 0x3F});
        run_loop();
        ASSERT_TRUE(wait_for_record());
        snapshots.push_back(recorded_arguments().at(0));
    }
    EXPECT_NE(snapshots[0], snapshots[1]);
    for (const std::string& s : snapshots) EXPECT_TRUE(std::filesystem::exists(s)) << s;
    remove_play_test_files();
    for (const std::string& s : snapshots) EXPECT_FALSE(std::filesystem::exists(s)) << s;
}

// Without an emulator the notice says what to do, nothing is written, and
// the editor goes on: a key closes the notice and ESC quits as usual.
TEST_F(PlayTestInProcess, WithNoEmulatorANoticeSaysWhatToInstallAndTheEditorGoesOn) {
    // Outside the folder each case makes afresh.
    const std::string not_a_program = make_temp_dir() + "/not-a-program";
    std::ofstream(not_a_program) << "plain text, no interpreter line\n";
    ::chmod(not_a_program.c_str(), 0755);
    const struct {
        const char* name;
        const char* emulator;  // --emulator, or nullptr for the default
        Words lines;
    } cases[] = {
        {"default missing",
         nullptr,
         {"No emulator found (fuse-sdl).", "Install the package fuse-emulator-sdl",
          "or name one with --emulator."}},
        {"named missing", "/nonexistent/emu --fast", {"Emulator not found:", "/nonexistent/emu"}},
        {"unreadable command", "emu 'open", {"The emulator command cannot be read:", "emu 'open"}},
        {"cannot start", not_a_program.c_str(), {"Could not start the emulator:", not_a_program}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool quit : {false, true}) {
            TearDown();
            SetUp();
            ::setenv("PATH", (dir_ + "/no-programs-here").c_str(), 1);
            ASSERT_TRUE(fixture_16k().write(path_));
            ASSERT_TRUE(s.image.load());
            s.emulator = c.emulator != nullptr ? c.emulator : "";
            if (!quit) {
                queue_bytes(s, {0, 0x3F});
                run_loop();  // stops while the notice waits for its key
                const std::string shown = screen_text();
                for (const std::string& line : c.lines)
                    EXPECT_NE(shown.find(line), std::string::npos) << line << " not in\n" << shown;
            } else {
                queue_bytes(s, {0, 0x3F, ' ', 27});
                bool ended = false;
                try {
                    run_command_loop(s);
                    ended = true;
                } catch (const TestInputExhausted&) {}
                EXPECT_TRUE(ended) << "ESC after the notice did not quit";
                EXPECT_EQ(screen_text().find(c.lines[0]), std::string::npos);
            }
            if (c.emulator != not_a_program.c_str()) {
                EXPECT_TRUE(play_folders().empty());  // nothing was written
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(not_a_program).parent_path(), ignored);
}

}  // namespace

namespace {

// The option on the real command line: the host options let it through, the
// editor takes it, and F5 then names that emulator, even over
// MMEDIT_EMULATOR. The binary runs headless on the monochrome screen.
TEST(PlayTestOption, EmulatorOptionReachesF5ThroughTheCommandLine) {
    const Session s = start_session(fixture_16k());
    ::setenv("MMEDIT_EMULATOR", "/nonexistent/from-the-environment", 1);
    const EditorRun run =
        run_editor(s.dir, {"--adapter=mda", "--emulator=/nonexistent/from-the-option %f", s.path},
                   "key F5\ntext notice.txt\nkey SPACE ESC\n");
    ::unsetenv("MMEDIT_EMULATOR");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> bytes = read_file(s.file("notice.txt"));
    const std::string notice(bytes.begin(), bytes.end());
    EXPECT_NE(notice.find("Emulator not found:"), std::string::npos) << notice;
    EXPECT_NE(notice.find("/nonexistent/from-the-option"), std::string::npos) << notice;
}

}  // namespace

namespace {

// However the editor ends, the play-test copies go with it. The emulator is
// /bin/true, so that nothing waits on it.
TEST(PlayTestOption, TheCopiesGoOnEveryWayOut) {
    const struct {
        const char* ending;
        int status;
    } cases[] = {
        {"key ESC Y", 0},
        {"key CTRL+C", 255},
        {"signal TERM", 128 + SIGTERM},
        {"signal HUP", 128 + SIGHUP},
        {"signal QUIT", 128 + SIGQUIT},
        {"signal USR1", 128 + SIGUSR1},
        {"signal PIPE", 128 + SIGPIPE},
        {"signal SEGV", -1},  // a crash: any failure status
        {"signal ABRT", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        const Session s = start_session(fixture_16k());
        const std::string tmp = s.file("tmp");
        std::filesystem::create_directory(tmp);
        // The folder of an editor that was killed outright: nobody holds
        // it, and the next editor's start removes it.
        const std::string stale = tmp + "/mmedit-play-Ab12Cd";
        std::filesystem::create_directory(stale);
        ASSERT_TRUE(write_file(stale + "/play-1.sna", {1, 2, 3}));
        const char* old_tmpdir = std::getenv("TMPDIR");
        const std::string saved = old_tmpdir != nullptr ? old_tmpdir : "";
        ::setenv("TMPDIR", tmp.c_str(), 1);
        // A change first, so that an end from outside has something to keep.
        const EditorRun run = run_editor(s.dir, {"--emulator=/bin/true", s.path},
                                         "key 3 SPACE F5\n" + std::string(c.ending) + "\n");
        if (old_tmpdir != nullptr)
            ::setenv("TMPDIR", saved.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        if (c.status >= 0)
            EXPECT_EQ(run.status, c.status) << run.err;
        else
            EXPECT_NE(run.status, 0) << run.err;
        EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "a play-test copy is left behind";
    }
}

}  // namespace

namespace {

// The copy is no wider than the snapshot, in a folder only its user may
// enter.
TEST_F(PlayTestInProcess, TheCopyIsNoWiderThanTheSnapshot) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0644}}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        ASSERT_TRUE(fixture_16k().write(path_));
        ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
        ASSERT_TRUE(s.image.load());
        ::setenv("MMEDIT_EMULATOR", "true", 1);
        const mode_t kept = ::umask(022);
        queue_bytes(s, {0, 0x3F});  // F5
        run_loop();
        ::umask(kept);
        const std::vector<std::string> folders = play_folders();
        ASSERT_EQ(folders.size(), 1u);
        struct stat info {};
        ASSERT_EQ(::stat(folders[0].c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        ASSERT_EQ(::stat((folders[0] + "/play-1.sna").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

// Only the folders nobody holds go: not a running editor's (its lock is
// held, here by the test), not a link of that name, not another name, not
// the editor's own.
TEST_F(PlayTestInProcess, OnlyFoldersNoEditorHoldsAreStale) {
    const std::string tmp = dir_ + "/tmp";
    const std::string stale = tmp + "/mmedit-play-stale1";
    const std::string held = tmp + "/mmedit-play-held01";
    const std::string elsewhere = dir_ + "/elsewhere";
    for (const std::string& folder : {stale, held, elsewhere, tmp + "/mmedit-other"}) {
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        ASSERT_TRUE(write_file(folder + "/play-1.sna", {1}));
    }
    ASSERT_EQ(::symlink(elsewhere.c_str(), (tmp + "/mmedit-play-link01").c_str()), 0);
    const int lock = ::open(held.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const std::string own = play_test_folder();
    ASSERT_FALSE(own.empty());

    EXPECT_EQ(remove_stale_play_test_folders(tmp), 1);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(held + "/play-1.sna"));
    EXPECT_TRUE(std::filesystem::exists(elsewhere + "/play-1.sna"));
    EXPECT_TRUE(std::filesystem::exists(tmp + "/mmedit-other/play-1.sna"));
    EXPECT_TRUE(std::filesystem::is_directory(own));
    ::close(lock);
    // Let go of, the held one is stale too.
    EXPECT_EQ(remove_stale_play_test_folders(tmp), 1);
    EXPECT_FALSE(std::filesystem::exists(held));
}

}  // namespace
