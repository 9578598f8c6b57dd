// F5 in the window host on a private X display: a stand-in emulator gets the
// edited image while the editor goes on taking keys, and the snapshot is
// gone once the editor has ended; and the real Fuse opens its window on the
// demo snapshot when it is installed, where the demo's program shows the
// level the editor showed, shaped as the editor's export draws it.
#if MMEDIT_HAVE_WINDOW
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "hosts/window/virtual_display.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"

namespace {

using namespace std::chrono_literals;

constexpr auto TIME_LIMIT = 30s;  // generous: the sanitizers and a busy machine slow it down

template <typename Condition>
bool wait_until(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + TIME_LIMIT;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// The processes whose parent is `parent`, from /proc/PID/stat.
std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (command) state ppid ...; the command may hold blanks and ')'.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return children;
}

class PlayTestWindow : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (find_program(tool).empty()) GTEST_SKIP() << tool << " is not installed";
        std::string error;
        ASSERT_TRUE(display_.start(1024, 768, error)) << error;
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(demo_.write(dir_ + "/demo.sna"));
        std::filesystem::create_directory(dir_ + "/tmp");
    }

    void TearDown() override {
        // The emulators live on after the editor, as they should; the test
        // ends the ones it caused, also when it failed half-way.
        if (editor_ > 0 && !editor_ended())
            for (pid_t child : children_of(editor_)) ::kill(child, SIGKILL);
        stop_editor();
        if (emulator_pid_ > 0) ::kill(emulator_pid_, SIGKILL);
        display_.stop();
        if (!HasFailure()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }

    // mmedit --host=window on demo.sna with `args`, its snapshots under
    // dir_/tmp and MMEDIT_EMULATOR as given (unset when empty); waits for the
    // first frame and focuses the window.
    void start_editor(const std::vector<std::string>& args, const std::string& emulator_variable) {
        const std::string first_frame = dir_ + "/first-frame";
        editor_ = ::fork();
        ASSERT_GE(editor_, 0);
        if (editor_ == 0) {
            if (::chdir(dir_.c_str()) != 0) ::_exit(126);
            const int in = ::open("/dev/null", O_RDONLY);
            const int err =
                ::open((dir_ + "/editor.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || err < 0) ::_exit(126);
            ::dup2(in, 0);
            ::dup2(err, 2);
            ::setenv("DISPLAY", display_.name().c_str(), 1);
            ::setenv("TMPDIR", (dir_ + "/tmp").c_str(), 1);
            ::setenv("MMEDIT_REPORT_FIRST_FRAME", first_frame.c_str(), 1);
            if (emulator_variable.empty())
                ::unsetenv("MMEDIT_EMULATOR");
            else
                ::setenv("MMEDIT_EMULATOR", emulator_variable.c_str(), 1);
            // The window system's libraries keep blocks until exit that the
            // leak checker would count against the editor.
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string options =
                std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
            ::setenv("ASAN_OPTIONS", options.c_str(), 1);
            std::vector<std::string> words = {MMEDIT_BINARY, "--host=window", "--scale=1"};
            words.insert(words.end(), args.begin(), args.end());
            words.push_back("demo.sna");
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ASSERT_TRUE(wait_until([&] { return exists(first_frame) || editor_ended(); }));
        ASSERT_FALSE(editor_ended()) << "the editor ended before its first frame";
        const ToolRun found = display_.run(
            "xdotool", {"search", "--sync", "--onlyvisible", "--pid", std::to_string(editor_)});
        ASSERT_EQ(found.status, 0);
        window_ = std::to_string(std::strtoul(found.out.c_str(), nullptr, 10));
        ASSERT_TRUE(display_.xdotool({"windowfocus", "--sync", window_}));
    }

    void keys(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"key"};
        all.insert(all.end(), args.begin(), args.end());
        ASSERT_TRUE(display_.xdotool(all));
    }

    bool editor_ended() {
        if (editor_ <= 0) return true;
        int status = 0;
        if (::waitpid(editor_, &status, WNOHANG) != editor_) return false;
        editor_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        editor_ = -1;
        return true;
    }

    void stop_editor() {
        if (editor_ > 0 && !editor_ended()) {
            ::kill(editor_, SIGKILL);
            ::waitpid(editor_, nullptr, 0);
            editor_ = -1;
        }
    }

    VirtualDisplay display_;
    SnapshotBuilder demo_ = demo_snapshot();
    std::string dir_;
    std::string window_;
    pid_t editor_ = -1;
    int editor_status_ = -1;
    pid_t emulator_pid_ = -1;
};

TEST_F(PlayTestWindow, TheEmulatorGetsTheEditedImageWhileTheEditorGoesOn) {
    // Records its process id, its arguments and a copy of the snapshot, then
    // stays running like an emulator would.
    const std::string stand_in = dir_ + "/emulator";
    std::ofstream(stand_in) << "#!/bin/sh\n"
                               "cd '"
                            << dir_
                            << "'\n"
                               "echo $$ >pid.part && mv pid.part pid\n"
                               "cp \"$2\" copy.part && mv copy.part copy\n"
                               "printf '%s\\n' \"$@\" >args.part && mv args.part args\n"
                               "exec sleep 120\n";
    ::chmod(stand_in.c_str(), 0755);
    start_editor({"--emulator=" + stand_in + " --snapshot %f"}, "/nonexistent/emulator");

    keys({"3"});
    keys({"space", "F5"});
    ASSERT_TRUE(wait_until([&] { return exists(dir_ + "/args"); })) << "no emulator was started";
    std::ifstream(dir_ + "/pid") >> emulator_pid_;
    ASSERT_GT(emulator_pid_, 0);

    std::ifstream args_file(dir_ + "/args");
    std::string first, snapshot;
    std::getline(args_file, first);
    std::getline(args_file, snapshot);
    EXPECT_EQ(first, "--snapshot");
    EXPECT_EQ(std::filesystem::path(snapshot).parent_path().parent_path(), dir_ + "/tmp");
    SnapshotBuilder edited = demo_;
    edited.cell(0, 0, 0, 3);
    EXPECT_EQ(read_file(dir_ + "/copy"), edited.bytes());
    EXPECT_EQ(read_file(dir_ + "/demo.sna"), demo_.bytes());

    // The emulator runs on; the editor saves, closes the notice and quits.
    ASSERT_EQ(::kill(emulator_pid_, 0), 0);
    keys({"F2"});
    ASSERT_TRUE(wait_until([&] { return read_file(dir_ + "/demo.sna") == edited.bytes(); }))
        << "the editor did not save while the emulator ran";
    keys({"space", "Escape"});
    ASSERT_TRUE(wait_until([&] { return editor_ended(); })) << "the editor did not quit";
    EXPECT_EQ(editor_status_, 0);
    EXPECT_EQ(::kill(emulator_pid_, 0), 0) << "the emulator should outlive the editor";

    EXPECT_FALSE(exists(snapshot)) << "the play-test snapshot is left behind";
    EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/tmp")) << "the play-test folder is left behind";
}

TEST_F(PlayTestWindow, FuseOpensItsWindowOnTheDemoSnapshot) {
    if (find_program("fuse-sdl").empty()) GTEST_SKIP() << "fuse-emulator-sdl is not installed";
    start_editor({}, "");
    keys({"F5"});
    ToolRun found;
    const bool shown = wait_until([&] {
        found = display_.run("xdotool", {"search", "--onlyvisible", "--name", "^Fuse"});
        return found.status == 0 && !found.out.empty();
    });
    ASSERT_TRUE(shown) << "no Fuse window appeared";
    const std::string fuse_window = std::to_string(std::strtoul(found.out.c_str(), nullptr, 10));
    EXPECT_NE(fuse_window, window_);
    // The editor is still there, Fuse its one child, and ESC quits it.
    ASSERT_FALSE(editor_ended());
    const std::vector<pid_t> children = children_of(editor_);
    ASSERT_EQ(children.size(), 1u);
    emulator_pid_ = children[0];
    ASSERT_TRUE(display_.xdotool({"windowfocus", "--sync", window_}));
    keys({"Escape"});
    ASSERT_TRUE(wait_until([&] { return editor_ended(); }));
    EXPECT_EQ(editor_status_, 0);
}

// Ink or paper, whatever the colours: the papers of both pictures are white
// or yellow, no ink is.
std::vector<bool> paper_mask(const RgbImage& image, int left, int top, int scale) {
    std::vector<bool> mask;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            const size_t at = (static_cast<size_t>(top + y * scale + scale / 2) *
                                   static_cast<size_t>(image.width) +
                               static_cast<size_t>(left + x * scale + scale / 2)) *
                              3;
            mask.push_back(image.pixels[at] >= 128 && image.pixels[at + 1] >= 128);
        }
    return mask;
}

TEST_F(PlayTestWindow, FuseShowsTheLevelTheEditorShowsAsTheExportDrawsIt) {
    if (find_program("fuse-sdl").empty()) GTEST_SKIP() << "fuse-emulator-sdl is not installed";
    // Level 2 edited by a script: a row of walls and arrows, Morris moved.
    const EditorRun edit = run_editor(dir_, {"demo.sna"},
                                      "key + + DOWN DOWN DOWN\n"
                                      "key 1 SPACE RIGHT SPACE RIGHT 3 SPACE RIGHT SPACE\n"
                                      "key DOWN H\n"
                                      "key F2 ENTER ESC\n");
    ASSERT_EQ(edit.status, 0) << edit.err;
    ASSERT_NE(read_file(dir_ + "/demo.sna"), demo_.bytes()) << "the script changed nothing";
    const EditorRun exported =
        run_mmedit(dir_, {"--export-png=level.png", "--level=2", "demo.sna"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    RgbImage picture;
    ASSERT_TRUE(read_png_rgb(dir_ + "/level.png", picture));
    ASSERT_EQ(picture.width, 256);
    ASSERT_EQ(picture.height, 192);
    const std::vector<bool> expected = paper_mask(picture, 0, 0, 1);

    start_editor({}, "");
    keys({"plus", "plus", "F5"});
    ToolRun found;
    ASSERT_TRUE(wait_until([&] {
        found = display_.run("xdotool", {"search", "--onlyvisible", "--name", "^Fuse"});
        return found.status == 0 && !found.out.empty();
    })) << "no Fuse window appeared";
    const unsigned long fuse_window = std::strtoul(found.out.c_str(), nullptr, 10);
    const std::vector<pid_t> children = children_of(editor_);
    ASSERT_EQ(children.size(), 1u);
    emulator_pid_ = children[0];

    // Fuse shows the 256 x 192 screen inside a border of 32 and 24 pixels,
    // the whole scaled to its window. The level number goes after two
    // seconds; then the screen is the level.
    RgbImage screen;
    std::vector<bool> shown;
    const bool same = wait_until([&] {
        if (!display_.capture(fuse_window, dir_ + "/fuse.ppm", screen) || screen.width < 320 ||
            screen.width % 320 != 0 || screen.height != screen.width * 3 / 4)
            return false;
        const int scale = screen.width / 320;
        shown = paper_mask(screen, 32 * scale, 24 * scale, scale);
        return shown == expected;
    });
    size_t differing = 0;
    for (size_t i = 0; i < shown.size() && i < expected.size(); ++i)
        differing += shown[i] != expected[i];
    EXPECT_TRUE(same) << "Fuse's screen (" << screen.width << " x " << screen.height
                      << ") differs in " << differing << " pixels from level 2 as exported";
    ASSERT_TRUE(display_.xdotool({"windowfocus", "--sync", window_}));
    keys({"Escape"});
    ASSERT_TRUE(wait_until([&] { return editor_ended(); }));
}

}  // namespace
#endif
