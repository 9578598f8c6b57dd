// The recovery file: its name, and the headless editor ended by SIGHUP and
// SIGTERM with and without unsaved changes, in a dialog, in a folder it may
// not write to; the ways out the user chose write nothing.
#include "shell/recovery_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/command_screens.h"

namespace {

namespace fs = std::filesystem;

// The cases pin how the name is built: the last extension goes, so "my.game.z80" keeps "my.game",
// and the extension passed in takes its place, so "Game.SNA" ends in ".sna". A name whose one dot
// comes first, ".sna", is kept whole.
TEST(RecoveryFile, NameKeepsTheFolderAndTheFormatsExtension) {
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so these fields mean 4 December 2026,
    // 09:05:07. The name pads each part to a fixed width: 20261204-090507.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 4;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    const struct {
        const char* snapshot;
        // Empty leaves the file in the snapshot's own folder. Otherwise this replaces that folder,
        // and a slash at its end is not doubled.
        const char* folder;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"game.sna", "", ".sna", "game.recovered-20261204-090507.sna"},
        {"levels/Game.SNA", "", ".sna", "levels/Game.recovered-20261204-090507.sna"},
        {"/abs/my.game.z80", "", ".z80", "/abs/my.game.recovered-20261204-090507.z80"},
        {"noextension", "", ".szx", "noextension.recovered-20261204-090507.szx"},
        {".sna", "", ".sna", ".sna.recovered-20261204-090507.sna"},
        {"levels/game.sna", "/state/mmedit", ".sna",
         "/state/mmedit/game.recovered-20261204-090507.sna"},
        {"game.sna", "/state/", ".sna", "/state/game.recovered-20261204-090507.sna"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recovery_file_path(c.snapshot, c.folder, c.extension, when), c.expected)
            << c.snapshot;
}

// An empty or relative XDG_STATE_HOME counts as unset, and the result is empty when neither
// variable gives a folder. The environment belongs to the whole process, so the values found at
// the start are put back for the tests that run later.
TEST(RecoveryFile, StateFolderFollowsXdgStateHomeThenHome) {
    const struct {
        const char* xdg;   // nullptr: unset
        const char* home;  // nullptr: unset
        const char* expected;
    } cases[] = {
        {"/x/state", "/home/u", "/x/state/mmedit"},
        {"relative/state", "/home/u", "/home/u/.local/state/mmedit"},  // not absolute: ignored
        {"", "/home/u", "/home/u/.local/state/mmedit"},
        {nullptr, "/home/u", "/home/u/.local/state/mmedit"},
        {nullptr, nullptr, ""},
    };
    const char* kept_xdg = std::getenv("XDG_STATE_HOME");
    const char* kept_home = std::getenv("HOME");
    // Copied because the setenv and unsetenv calls in the loop may invalidate what getenv
    // returned. After the loop the old pointers are only tested for null, to tell an unset
    // variable from an empty one.
    const std::string xdg_before = kept_xdg ? kept_xdg : "";
    const std::string home_before = kept_home ? kept_home : "";
    for (const auto& c : cases) {
        c.xdg ? ::setenv("XDG_STATE_HOME", c.xdg, 1) : ::unsetenv("XDG_STATE_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(recovery_state_folder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    kept_xdg ? ::setenv("XDG_STATE_HOME", xdg_before.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
    kept_home ? ::setenv("HOME", home_before.c_str(), 1) : ::unsetenv("HOME");
}

// The recovery files in a folder.
std::vector<std::string> recovered_in(const std::string& folder) {
    std::vector<std::string> found;
    // directory_iterator throws on a folder that does not exist. Here that simply means no
    // recovery files, as for a state folder nobody has created.
    if (!fs::is_directory(folder)) return found;
    // The iteration order is unspecified, so callers may rely on the number of files found but not
    // on which comes first.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".recovered-") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

// The image the editor saves after `keys`: what a recovery must hold.
std::vector<uint8_t> saved_after(const SnapshotBuilder& image, const std::string& keys) {
    // The reference comes from the editor's own save in a session of its own, so a recovery is
    // held to the same bytes as F2 would write. `keys` must be whole script lines ending in a
    // newline, since another "key" line is appended. Status 0 shows that ESC left without an
    // unsaved change in the way.
    const Session s = start_session(image);
    EXPECT_EQ(run_script(s, "mda", keys + "key F2 SPACE ESC\n").status, 0);
    return read_file(s.path);
}

// Each case runs a script on a fresh session, then checks the exit status, the recovery files
// beside the snapshot and the message on stderr. A signal ends the editor with 128 plus its
// number, so SIGHUP (1) gives 129 and SIGTERM (15) gives 143, whether or not there was something
// to keep.
TEST(RecoveryFile, SignalsFromOutsideKeepUnsavedChangesBesideTheSnapshot) {
    const struct {
        const char* name;
        std::string script;
        // The edits the recovery must hold, replayed through saved_after. They can be fewer than
        // the script's keys: the ESC that opens the quit question is left out, as it changes
        // nothing in the image.
        std::string kept_keys;  // empty: nothing to keep
        int status;
    } cases[] = {
        {"hang-up", "key 3 SPACE\nsignal HUP\n", "key 3 SPACE\n", 128 + SIGHUP},
        {"terminate", "key 3 SPACE RIGHT H\nsignal TERM\n", "key 3 SPACE RIGHT H\n", 128 + SIGTERM},
        {"in the quit question", "key 3 SPACE ESC\nsignal HUP\n", "key 3 SPACE\n", 128 + SIGHUP},
        {"hang-up, nothing changed", "key RIGHT\nsignal HUP\n", "", 128 + SIGHUP},
        {"terminate, change undone", "key 3 SPACE CTRL+U\nsignal TERM\n", "", 128 + SIGTERM},
        {"saved before", "key 3 SPACE F2 SPACE\nsignal TERM\n", "", 128 + SIGTERM},
        {"painted with the cell's own type", "key 0 SPACE\nsignal TERM\n", "", 128 + SIGTERM},
        // The ways out the user chose drop the changes.
        {"Ctrl+C", "key 3 SPACE CTRL+C\n", "", 255},
        {"Ctrl+Break", "key 3 SPACE CTRL+BREAK\n", "", 255},
        {"quit with Y", "key 3 SPACE ESC y\n", "", 0},
    };
    const SnapshotBuilder image = fixture_16k();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Session s = start_session(image);
        const std::vector<uint8_t> before = read_file(s.path);
        const EditorRun run = run_script(s, "mda", c.script);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::vector<std::string> recovered = recovered_in(s.dir);
        if (c.kept_keys.empty()) {
            EXPECT_TRUE(recovered.empty());
            // With nothing to keep, the editor must not speak of unsaved changes either.
            EXPECT_EQ(run.err.find("unsaved"), std::string::npos) << run.err;
        } else {
            // An assertion, not an expectation, because the lines below index the first element.
            ASSERT_EQ(recovered.size(), 1u);
            EXPECT_TRUE(read_file(recovered[0]) == saved_after(image, c.kept_keys));
            const std::string name = fs::path(recovered[0]).filename().string();
            // The file lies beside the snapshot, so the message gives its bare name. The newline
            // in the search text makes sure that nothing follows the name.
            EXPECT_NE(run.err.find("written to " + name + "\n"), std::string::npos) << run.err;
            EXPECT_TRUE(read_file(s.path) == before) << "the snapshot itself is untouched";
        }
    }
}

// Every end from outside that the process can see keeps the changes, and
// ends with 128 + the signal; without changes it writes nothing.
TEST(RecoveryFile, EverySignalFromOutsideKeepsTheChanges) {
    // The name goes into the script's signal line, the number into the expected status: INT is 2,
    // so that run must end with 130.
    const struct {
        const char* name;
        int number;
    } signals[] = {
        {"HUP", SIGHUP},   {"TERM", SIGTERM}, {"QUIT", SIGQUIT},     {"INT", SIGINT},
        {"USR1", SIGUSR1}, {"USR2", SIGUSR2}, {"ALRM", SIGALRM},     {"XCPU", SIGXCPU},
        {"PIPE", SIGPIPE}, {"PROF", SIGPROF}, {"VTALRM", SIGVTALRM},
    };
    const SnapshotBuilder image = fixture_16k();
    // One reference serves all the edited runs, as they start from the same image and type the
    // same keys.
    const std::vector<uint8_t> kept = saved_after(image, "key 3 SPACE\n");
    for (const auto& sig : signals) {
        for (const bool edited : {true, false}) {
            SCOPED_TRACE(std::string(sig.name) + (edited ? ", edited" : ", unchanged"));
            const Session s = start_session(image);
            const EditorRun run = run_script(s, "mda",
                                             (edited ? "key 3 SPACE\n" : "key RIGHT\n") +
                                                 std::string("signal ") + sig.name + "\n");
            EXPECT_EQ(run.status, 128 + sig.number) << run.err;
            const std::vector<std::string> recovered = recovered_in(s.dir);
            // Checked before the branch, so the snapshot must be unchanged in both the edited and
            // the unedited run.
            EXPECT_EQ(read_file(s.path), image.bytes());
            if (!edited) {
                EXPECT_TRUE(recovered.empty());
                continue;
            }
            ASSERT_EQ(recovered.size(), 1u) << run.err;
            EXPECT_TRUE(read_file(recovered[0]) == kept);
        }
    }
}

// Permission bits without the file type. A failed stat gives 0, which equals none of the modes the
// test below sets, so a missing file cannot pass.
mode_t mode_of(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A private snapshot's recovery file is private too, on the signal path and
// on the crash path; a readable one's is as readable (under the umask).
TEST(RecoveryFile, IsNoWiderThanTheSnapshot) {
    const SnapshotBuilder image = fixture_16k();
    // A umask is inherited by child processes, so it is fixed here to make the result independent
    // of the caller's. 022 removes write permission for group and others, which none of the three
    // modes grants: 0644 stays 0644, and the recovery file must match the snapshot's mode exactly.
    const mode_t kept_umask = ::umask(022);
    for (const char* ending : {"signal TERM", "signal SEGV"}) {
        for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0644}}) {
            // The mode appears in decimal in a failure message: 0600 is 384, 0640 is 416 and 0644
            // is 420.
            SCOPED_TRACE(std::string(ending) + " " + std::to_string(mode));
            const Session s = start_session(image);
            ASSERT_EQ(::chmod(s.path.c_str(), mode), 0);
            const EditorRun run =
                run_script(s, "mda", "key 3 SPACE\n" + std::string(ending) + "\n");
            // The exact status is left open because the crash may end in a sanitizer's own exit
            // code or in death by the signal.
            EXPECT_NE(run.status, 0);
            const std::vector<std::string> recovered = recovered_in(s.dir);
            ASSERT_EQ(recovered.size(), 1u) << run.err;
            EXPECT_EQ(mode_of(recovered[0]), mode);
        }
    }
    ::umask(kept_umask);
}

// Runs mmedit headless in `dir` as an unprivileged user (through setpriv
// when the test runs as root, so that a folder's permissions count), with
// XDG_STATE_HOME set to `state`.
EditorRun run_unprivileged(const std::string& dir, const std::string& state,
                           const std::vector<std::string>& args) {
    EditorRun run;
    std::vector<std::string> words;
    // setpriv drops the rights and then executes the editor in its own place, so the process
    // waited for below is the editor itself. The supplementary groups are cleared too, or one of
    // them might still grant access.
    if (::geteuid() == 0)
        words = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    words.push_back(MMEDIT_BINARY);
    words.insert(words.end(), args.begin(), args.end());
    const std::string err_path = state + "/stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        // Opened by the child before setpriv changes the user, so the editor just inherits the
        // descriptor and needs no right to create this file.
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // _exit ends the child without running the exit handlers or flushing the stdio buffers it
        // copied from the test process.
        if (::chdir(dir.c_str()) != 0 || err < 0) ::_exit(126);
        ::dup2(err, 2);
        std::vector<char*> argv;
        // The pointers refer to the strings in `words`, which must stay unchanged until execv. The
        // list needs a closing null, and the first word must be a path, as execv does not search
        // PATH.
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal is mapped to 128 plus its number, as shells do. An editor that exits with
    // 129 and one killed by SIGHUP therefore look the same to the caller.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const std::vector<uint8_t> err = read_file(err_path);
    run.err.assign(err.begin(), err.end());
    return run;
}

// The snapshot sits in a folder the editor may read but not write, so the recovery must turn up
// under XDG_STATE_HOME instead. Both folders live inside the session's folder, and the files are
// put in place before the permissions are tightened.
TEST(RecoveryFile, AFolderThatCannotTakeItSendsItToTheStateFolder) {
    // Root is not bound by folder permissions, so without setpriv the read-only folder would
    // accept the file and the test would prove nothing.
    if (::geteuid() == 0 && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv";
    const SnapshotBuilder image = fixture_16k();
    const Session s = start_session(image);
    const std::string folder = s.dir + "/readonly";
    const std::string state = s.dir + "/state";
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_TRUE(fs::create_directory(state));
    ASSERT_TRUE(write_file(folder + "/game.sna", image.bytes()));
    const std::string script = "key 3 SPACE\nsignal HUP\n";
    ASSERT_TRUE(write_file(folder + "/script.txt", {script.begin(), script.end()}));
    // The unprivileged user may read the snapshot and write the state
    // folder, but not the snapshot's folder.
    ::chmod(s.dir.c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    ::chmod(state.c_str(), 0777);

    // The script and the snapshot are named relative to `folder`, which the child makes its
    // current directory before it starts the editor.
    const EditorRun run = run_unprivileged(
        folder, state, {"--host=headless", "--adapter=mda", "--script=script.txt", "game.sna"});
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(run.status, 128 + SIGHUP) << run.err;
    EXPECT_TRUE(recovered_in(folder).empty());
    // The test created only `state`; the mmedit folder inside it has to come from the editor.
    const std::vector<std::string> recovered = recovered_in(state + "/mmedit");
    ASSERT_EQ(recovered.size(), 1u) << run.err;
    EXPECT_TRUE(read_file(recovered[0]) == saved_after(image, "key 3 SPACE\n"));
    // Away from the snapshot a bare name would not tell the user where to look, so the message
    // must carry the whole path.
    EXPECT_NE(run.err.find("written to " + recovered[0] + "\n"), std::string::npos) << run.err;
    EXPECT_TRUE(read_file(folder + "/game.sna") == image.bytes());
}

TEST(RecoveryFile, AnEarlierRecoveryFileIsNeverReplaced) {
    const Session s = start_session(fixture_16k());
    // Two runs in the same second find distinct names.
    const std::string script = "key 3 SPACE\nsignal TERM\n";
    ASSERT_EQ(run_script(s, "mda", script).status, 128 + SIGTERM);
    // The first run left the snapshot as it was, so this one starts from the same image. Painting
    // type 4 instead of 3 makes the two recoveries differ.
    ASSERT_EQ(run_script(s, "mda", "key 4 SPACE\nsignal TERM\n").status, 128 + SIGTERM);
    const std::vector<std::string> recovered = recovered_in(s.dir);
    ASSERT_EQ(recovered.size(), 2u);
    // Two files with different contents show that both edits survived. Which file is which is not
    // checked, as their order is unspecified.
    EXPECT_FALSE(read_file(recovered[0]) == read_file(recovered[1]));
}

}  // namespace

namespace {

// A crash writes the file prepared after the last command, then goes on as
// the crash would (a sanitizer's report, or death by the signal).
TEST(RecoveryFile, ACrashWritesTheFilePreparedInAdvance) {
    const SnapshotBuilder image = fixture_16k();
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "edited" : "unchanged");
        const Session s = start_session(image);
        // Type 3 is painted, then 4 in the next cell, and CTRL+U takes the 4 back, so only the 3
        // remains. A file prepared one command too early would still hold the 4 and fail the
        // comparison below.
        const std::string keys = edited ? "key 3 SPACE RIGHT 4 SPACE CTRL+U\n" : "key RIGHT\n";
        const EditorRun run = run_script(s, "mda", keys + "signal SEGV\n");
        EXPECT_NE(run.status, 0);
        const std::vector<std::string> recovered = recovered_in(s.dir);
        if (!edited) {
            EXPECT_TRUE(recovered.empty());
            continue;
        }
        ASSERT_EQ(recovered.size(), 1u) << run.err;
        EXPECT_TRUE(read_file(recovered[0]) == saved_after(image, "key 3 SPACE\n"));
        EXPECT_NE(run.err.find("written to " + fs::path(recovered[0]).filename().string() + "\n"),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(read_file(s.path) == image.bytes());
    }
}

}  // namespace

namespace {

// The recovery file of a .z80 or a 128K .sna is in that format, named with
// its extension, and holds what a save of the same edit writes, on the
// signal path and on the crash path.
TEST(RecoveryFile, KeepsTheSnapshotsOwnFormat) {
    // Each snapshot is tried with both endings in a new folder, so a single recovery file is
    // expected there. The editor works on a copy, which keeps the save further down away from the
    // fixture itself.
    const struct {
        const char* fixture;
        const char* name;
    } files[] = {
        {MMEDIT_FIXTURE_DIR "/real-z80/remogatto_hello.z80", "game.z80"},
        {MMEDIT_FIXTURE_DIR "/real-sna/maziac_sample_2020_128k.sna", "game.sna"},
    };
    for (const auto& f : files) {
        for (const char* ending : {"signal TERM", "signal SEGV"}) {
            SCOPED_TRACE(std::string(f.name) + " " + ending);
            const std::string dir = make_temp_dir();
            const std::vector<uint8_t> original = read_file(f.fixture);
            ASSERT_FALSE(original.empty());
            ASSERT_TRUE(write_file(dir + "/" + f.name, original));
            // The fixtures are other programs: --force opens them unasked.
            const EditorRun run = run_editor(dir, {"--adapter=mda", "--force", f.name},
                                             "key 3 SPACE\n" + std::string(ending) + "\n");
            EXPECT_NE(run.status, 0);
            const std::vector<std::string> recovered = recovered_in(dir);
            ASSERT_EQ(recovered.size(), 1u) << run.err;
            EXPECT_EQ(fs::path(recovered[0]).extension(), fs::path(f.name).extension());
            // This has to come before the second run, whose F2 overwrites the snapshot. That run
            // also needs the original as its starting point, or its save would not be the same
            // edit.
            EXPECT_TRUE(read_file(dir + "/" + f.name) == original);
            // What a save of the same edit writes.
            ASSERT_EQ(
                run_editor(dir, {"--adapter=mda", "--force", f.name}, "key 3 SPACE F2 SPACE ESC\n")
                    .status,
                0);
            // By now the file under the snapshot's name holds the ordinary save, while the
            // recovery file is still the one from the first run.
            EXPECT_TRUE(read_file(recovered[0]) == read_file(dir + "/" + f.name));
            fs::remove_all(dir);
        }
    }
}

}  // namespace
