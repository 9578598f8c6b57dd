// The window host end to end on a private X display: keys, typed text and a
// fast drag through xdotool, the help and the save, the close button, a
// resized window, full screen under a window manager and the monochrome
// screen. At each step the real window's pixels are compared with the
// headless host's screenshot of the same steps, scaled as the window shows
// it; the saved files are compared too.
#if MMEDIT_HAVE_WINDOW
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chooser/snapshot_chooser.h"
#include "dialogs/load_failure_notice.h"
#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "hosts/window/virtual_display.h"
#include "image/snapshot_image.h"
#include "pc/screen_picture.h"
#include "support/editor_run.h"
#include "support/test_editor.h"

namespace {

using namespace std::chrono_literals;

constexpr auto STEP_TIME_LIMIT = 20s;  // generous: the sanitizers and a busy machine slow it down

// The window's size and where in it the picture is drawn.
struct Rect {
    int x, y, w, h;
    int window_w, window_h;
};

// The window pixel that the picture is expected to show at (ox, oy) inside
// `rect`, sampled at the pixel's centre; near row and column boundaries a
// renderer may round the other way, so the neighbours count as well.
struct Comparison {
    long pixels = 0;
    long exact = 0;
    long near = 0;   // matched a neighbouring picture pixel only
    long wrong = 0;  // matched nothing it could show
    int first_wrong_x = -1, first_wrong_y = -1;
};

Comparison compare(const RgbImage& window, const RgbImage& picture, const Rect& rect) {
    Comparison result;
    auto at = [](const RgbImage& image, int x, int y) {
        return &image.pixels[(static_cast<size_t>(y) * image.width + x) * 3];
    };
    auto same = [](const uint8_t* a, const uint8_t* b) {
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    };
    static const uint8_t BLACK[3] = {0, 0, 0};
    for (int oy = 0; oy < window.height; ++oy) {
        for (int ox = 0; ox < window.width; ++ox) {
            ++result.pixels;
            const uint8_t* shown = at(window, ox, oy);
            bool exact = false, near = false;
            if (ox < rect.x || oy < rect.y || ox >= rect.x + rect.w || oy >= rect.y + rect.h) {
                exact = same(shown, BLACK);  // the border
            } else {
                const int sx = ((ox - rect.x) * 2 + 1) * picture.width / (2 * rect.w);
                const int sy = ((oy - rect.y) * 2 + 1) * picture.height / (2 * rect.h);
                exact = same(shown, at(picture, sx, sy));
                for (int dy = -1; dy <= 1 && !exact && !near; ++dy) {
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int nx = sx + dx, ny = sy + dy;
                        if (nx >= 0 && ny >= 0 && nx < picture.width && ny < picture.height)
                            near = same(shown, at(picture, nx, ny));
                    }
                }
            }
            if (exact) {
                ++result.exact;
            } else if (near) {
                ++result.near;
            } else {
                if (result.wrong++ == 0) result.first_wrong_x = ox, result.first_wrong_y = oy;
            }
        }
    }
    return result;
}

// A window shows the picture when every pixel is one it could show and
// almost all are exactly where nearest sampling puts them.
bool shows(const Comparison& c) {
    return c.wrong == 0 && c.near * 50 <= c.pixels;
}

class EditorWindow {
public:
    ~EditorWindow() { kill(); }

    // Runs mmedit ARGS, after --host=window unless `automatic_host` (the
    // program's own choice, as a desktop launch makes it).
    bool start(const VirtualDisplay& display, const std::string& dir,
               const std::vector<std::string>& args, bool automatic_host = false) {
        first_frame_ = dir + "/first-frame";
        ::unlink(first_frame_.c_str());
        const std::string out = dir + "/window.stdout", err = dir + "/window.stderr";
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            const int in = ::open("/dev/null", O_RDONLY);
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || o < 0 || e < 0) ::_exit(126);
            ::dup2(in, 0);
            ::dup2(o, 1);
            ::dup2(e, 2);
            ::setenv("DISPLAY", display.name().c_str(), 1);
            ::setenv("MMEDIT_REPORT_FIRST_FRAME", first_frame_.c_str(), 1);
            // The window system's libraries (D-Bus, Mesa) keep blocks until
            // exit that the leak checker would count against the editor.
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string options =
                std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
            ::setenv("ASAN_OPTIONS", options.c_str(), 1);
            std::vector<std::string> words = {MMEDIT_BINARY};
            if (!automatic_host) words.push_back("--host=window");
            words.insert(words.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return true;
    }

    // Waits for the first presented frame, then finds the window.
    bool wait_shown(const VirtualDisplay& display) {
        const auto deadline = std::chrono::steady_clock::now() + STEP_TIME_LIMIT;
        while (::access(first_frame_.c_str(), F_OK) != 0) {
            if (std::chrono::steady_clock::now() >= deadline || exited()) return false;
            std::this_thread::sleep_for(20ms);
        }
        const ToolRun found = display.run(
            "xdotool", {"search", "--sync", "--onlyvisible", "--pid", std::to_string(pid_)});
        if (found.status != 0) return false;
        window_ = std::strtoul(found.out.c_str(), nullptr, 10);
        return window_ != 0 && display.xdotool({"windowfocus", "--sync", std::to_string(window_)});
    }

    // Waits for the process to end; its exit status, or -1 when it had to be killed.
    int wait_exit() {
        const auto deadline = std::chrono::steady_clock::now() + STEP_TIME_LIMIT;
        while (!exited()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill();
                return -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return status_;
    }

    void kill() {
        if (pid_ > 0 && !exited()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    unsigned long window() const { return window_; }
    std::string id() const { return std::to_string(window_); }

private:
    bool exited() {
        if (pid_ <= 0) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return true;
    }

    pid_t pid_ = -1;
    int status_ = -1;
    unsigned long window_ = 0;
    std::string first_frame_;
};

class WindowSession : public testing::Test {
protected:
    void SetUp() override {
        if (find_program("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
        for (const char* tool : {"xdotool", "import"})
            ASSERT_FALSE(find_program(tool).empty()) << tool << " is needed to drive the window";
        std::string error;
        ASSERT_TRUE(display_.start(1280, 1024, error)) << error;
        window_dir_ = make_temp_dir();
        headless_dir_ = make_temp_dir();
        ASSERT_FALSE(window_dir_.empty());
        ASSERT_FALSE(headless_dir_.empty());
        ASSERT_TRUE(demo_.write(window_dir_ + "/demo.sna"));
        ASSERT_TRUE(demo_.write(headless_dir_ + "/demo.sna"));
    }

    void TearDown() override {
        editor_.kill();
        display_.stop();
        // A failed test leaves its folders (and the window captures) to look at.
        if (!HasFailure()) {
            std::error_code ignored;
            if (!window_dir_.empty()) std::filesystem::remove_all(window_dir_, ignored);
            if (!headless_dir_.empty()) std::filesystem::remove_all(headless_dir_, ignored);
        }
    }

    // The headless host's run of the same steps: it writes the reference
    // screenshots into its own folder.
    void run_reference(const std::vector<std::string>& args, const std::string& script) {
        const EditorRun run = run_editor(headless_dir_, args, script);
        ASSERT_EQ(run.status, 0) << run.err;
    }

    void start_window(const std::vector<std::string>& args, bool automatic_host = false) {
        ASSERT_TRUE(editor_.start(display_, window_dir_, args, automatic_host));
        ASSERT_TRUE(editor_.wait_shown(display_)) << "the window never showed its first frame";
    }

    // Polls the window until it shows the reference screenshot `name`
    // placed at `rect`, or the time is up.
    void expect_window_shows(const std::string& name, const Rect& rect) {
        RgbImage picture;
        ASSERT_TRUE(read_png_rgb(headless_dir_ + "/" + name, picture)) << name;
        expect_window_shows_picture(picture, name, rect);
    }

    // The same for a picture of the PC's screen made here.
    void expect_window_shows_picture(const RgbImage& picture, const std::string& name,
                                     const Rect& rect) {
        ASSERT_EQ(picture.width, 640);
        ASSERT_EQ(picture.height, 200);
        const std::string capture_file = window_dir_ + "/capture-" + name + ".ppm";
        Comparison last;
        RgbImage shown;
        const auto deadline = std::chrono::steady_clock::now() + STEP_TIME_LIMIT;
        while (std::chrono::steady_clock::now() < deadline) {
            if (display_.capture(editor_.window(), capture_file, shown)) {
                last = compare(shown, picture, rect);
                if (shown.width == rect.window_w && shown.height == rect.window_h && shows(last))
                    return;
            }
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "the window does not show " << name << ": " << shown.width << "x"
                      << shown.height << ", " << last.wrong << " of " << last.pixels
                      << " pixels wrong (first at " << last.first_wrong_x << ","
                      << last.first_wrong_y << "), " << last.near << " off by one; see "
                      << capture_file;
    }

    // The window as it is now.
    RgbImage window_picture(const std::string& name) {
        RgbImage shown;
        EXPECT_TRUE(display_.capture(editor_.window(), window_dir_ + "/" + name + ".ppm", shown));
        return shown;
    }

    void xdotool(const std::vector<std::string>& args) { ASSERT_TRUE(display_.xdotool(args)); }
    std::string window_name() const {
        return display_.run("xdotool", {"getwindowname", editor_.id()}).out;
    }

    // Where the window is on the screen, as the server has it.
    struct Place {
        int x = -1, y = -1, w = -1, h = -1;
        bool operator==(const Place&) const = default;
    };
    Place window_place() const {
        Place place;
        std::istringstream lines(display_.run("xwininfo", {"-id", editor_.id()}).out);
        std::string line;
        auto value_of = [&line](const char* label, int& value) {
            const size_t at = line.find(label);
            if (at != std::string::npos) value = std::atoi(line.c_str() + at + std::strlen(label));
        };
        while (std::getline(lines, line)) {
            value_of("Absolute upper-left X:", place.x);
            value_of("Absolute upper-left Y:", place.y);
            value_of("Width:", place.w);
            value_of("Height:", place.h);
        }
        return place;
    }
    static std::string describe(const Place& p) {
        return std::to_string(p.w) + "x" + std::to_string(p.h) + " at " + std::to_string(p.x) +
               "," + std::to_string(p.y);
    }
    // Polls until the window is at `expected`: the window manager moves it
    // in its own time.
    void expect_window_at(const Place& expected) {
        Place place;
        const auto deadline = std::chrono::steady_clock::now() + STEP_TIME_LIMIT;
        while (std::chrono::steady_clock::now() < deadline) {
            place = window_place();
            if (place == expected) return;
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "the window is " << describe(place) << ", not " << describe(expected);
    }
    // Whether the window manager has the window in its full-screen state.
    bool window_state_full_screen() const {
        const ToolRun state =
            display_.run("xprop", {"-id", editor_.id(), "-notype", "_NET_WM_STATE"});
        return state.out.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
    }

    // The window pixel at the centre of map cell (row, column) when the
    // picture fills `rect`: logical (8c + 4, 8r + 12), two picture columns a
    // logical pixel, 2.4 window rows a picture row at scale 1.
    static std::vector<std::string> cell_point(const Rect& rect, int row, int column) {
        const int px = 2 * (8 * column + 4), py = 8 * row + 12;
        return {std::to_string(rect.x + px * rect.w / 640),
                std::to_string(rect.y + (2 * py + 1) * rect.h / 400)};
    }
    // The same cell in the headless host's logical coordinates.
    static std::string logical(int row, int column) {
        return std::to_string(8 * column + 4) + " " + std::to_string(8 * row + 12);
    }

    void mouse_to(const Rect& rect, int row, int column) {
        std::vector<std::string> args = {"mousemove", "--window", editor_.id()};
        for (const std::string& v : cell_point(rect, row, column)) args.push_back(v);
        xdotool(args);
    }

    uint8_t saved_cell(const std::vector<uint8_t>& file, int level, int row, int column) const {
        const size_t at =
            SNA_HEADER_SIZE + (demo_.map_address(level) - RAM_START) + 32 * row + column;
        return at < file.size() ? file[at] : 0xFF;
    }

    VirtualDisplay display_;
    EditorWindow editor_;
    SnapshotBuilder demo_ = demo_snapshot();
    std::string window_dir_, headless_dir_;
};

constexpr Rect SCALE_1 = {0, 0, 640, 480, 640, 480};

TEST_F(WindowSession, EditsHelpAndSaveShowAsTheHeadlessScreenAndSaveTheSameFile) {
    std::string drag = "drag";
    for (int column = 3; column <= 20; ++column) drag += " " + logical(10, column);
    run_reference({"demo.sna"},
                  "screenshot start.png\n"
                  "key RIGHT RIGHT DOWN\n"
                  "type 3\n"
                  "screenshot moved.png\n" +
                      drag +
                      "\n"
                      "screenshot painted.png\n"
                      "key F1\n"
                      "screenshot help.png\n"
                      "key ESC\n"
                      "screenshot help-closed.png\n"
                      "key F2\n"
                      "screenshot saved.png\n"
                      "key SPACE\n"
                      "screenshot after-save.png\n"
                      "key ESC\n");

    start_window({"--scale=1", "demo.sna"});
    expect_window_shows("start.png", SCALE_1);
    EXPECT_EQ(window_name(), "demo.sna - mmedit\n");

    xdotool({"key", "Right", "Right", "Down"});
    xdotool({"type", "3"});
    expect_window_shows("moved.png", SCALE_1);

    // A fast drag: the pointer jumps seventeen cells in one motion.
    mouse_to(SCALE_1, 10, 3);
    xdotool({"mousedown", "1"});
    mouse_to(SCALE_1, 10, 20);
    xdotool({"mouseup", "1"});
    expect_window_shows("painted.png", SCALE_1);

    xdotool({"key", "F1"});
    expect_window_shows("help.png", SCALE_1);
    // A click under the help screen does not act once it has closed.
    mouse_to(SCALE_1, 15, 12);
    xdotool({"click", "1"});
    xdotool({"key", "Escape"});
    expect_window_shows("help-closed.png", SCALE_1);

    xdotool({"key", "F2"});
    expect_window_shows("saved.png", SCALE_1);
    xdotool({"key", "space"});
    expect_window_shows("after-save.png", SCALE_1);

    // Saved: ESC quits at once.
    xdotool({"key", "Escape"});
    EXPECT_EQ(editor_.wait_exit(), 0);

    const std::vector<uint8_t> saved = read_file(window_dir_ + "/demo.sna");
    EXPECT_EQ(saved, read_file(headless_dir_ + "/demo.sna"));
    ASSERT_EQ(saved.size(), SNAPSHOT_SIZE);
    for (int column = 3; column <= 20; ++column)
        EXPECT_EQ(saved_cell(saved, 0, 10, column), 3) << "column " << column;
    EXPECT_NE(saved_cell(saved, 0, 15, 12), 3);
    EXPECT_NE(saved_cell(saved, 0, 10, 2), 3);
    EXPECT_NE(saved_cell(saved, 0, 10, 21), 3);
}

TEST_F(WindowSession, ClosingTheWindowAsksBeforeChangesAreDropped) {
    // The window is made larger than the picture's scale: the picture stays
    // at scale 1 in the middle, and clicks land where the picture shows.
    constexpr Rect BOXED = {180, 110, 640, 480, 1000, 700};
    run_reference({"demo.sna"},
                  "type 3\n"
                  "click " +
                      logical(5, 9) +
                      "\n"
                      "screenshot clicked.png\n"
                      "key ESC\n"
                      "screenshot question.png\n"
                      "key n\n"
                      "screenshot kept.png\n"
                      "key ESC\n"
                      "key y\n");

    start_window({"--scale=1", "demo.sna"});
    // At the screen's corner, so that all of it is on the screen.
    xdotool({"windowmove", "--sync", editor_.id(), "0", "0"});
    xdotool({"windowsize", "--sync", editor_.id(), "1000", "700"});
    xdotool({"type", "3"});
    mouse_to(BOXED, 5, 9);
    xdotool({"click", "1"});
    expect_window_shows("clicked.png", BOXED);

    ASSERT_TRUE(display_.request_close(editor_.window()));
    expect_window_shows("question.png", BOXED);
    xdotool({"type", "n"});
    expect_window_shows("kept.png", BOXED);

    ASSERT_TRUE(display_.request_close(editor_.window()));
    expect_window_shows("question.png", BOXED);
    xdotool({"type", "y"});
    EXPECT_EQ(editor_.wait_exit(), 0);
    // Never saved: the file is as it was.
    EXPECT_EQ(read_file(window_dir_ + "/demo.sna"), demo_.bytes());
}

// A small window manager that starts in a few hundredths of a second and
// honours the full-screen state.
constexpr const char* WINDOW_MANAGER = "openbox";

TEST_F(WindowSession, AltEnterFillsTheScreenLetterboxedAndComesBackToTheWindow) {
    if (find_program(WINDOW_MANAGER).empty()) GTEST_SKIP() << WINDOW_MANAGER << " is not installed";
    for (const char* tool : {"xwininfo", "xprop"})
        ASSERT_FALSE(find_program(tool).empty()) << tool << " is needed to see where the window is";
    const std::string manager_home = window_dir_ + "/window-manager";
    ASSERT_TRUE(std::filesystem::create_directory(manager_home));
    std::string error;
    ASSERT_TRUE(
        display_.start_window_manager({WINDOW_MANAGER, "--sm-disable"}, manager_home, error))
        << error;

    // 1280 x 1024 holds scale 2 (1280 x 960): black bands of 32 rows above
    // and below, none at the sides.
    constexpr Rect FULL = {0, 32, 1280, 960, 1280, 1024};
    run_reference({"demo.sna"},
                  "screenshot start.png\n"
                  "key RIGHT RIGHT DOWN\n"
                  "type 3\n"
                  "click " +
                      logical(6, 14) +
                      "\n"
                      "screenshot painted.png\n"
                      "key ESC\n"
                      "screenshot question.png\n"
                      "key y\n");

    start_window({"--scale=1", "demo.sna"});
    expect_window_shows("start.png", SCALE_1);
    const Place windowed = window_place();
    ASSERT_EQ(windowed.w, 640);
    ASSERT_EQ(windowed.h, 480);
    ASSERT_FALSE(window_state_full_screen());

    xdotool({"key", "alt+Return"});
    expect_window_at({0, 0, 1280, 1024});
    EXPECT_TRUE(window_state_full_screen());
    // Redrawn for the new size: scale 2 between black bands, pixel for pixel.
    expect_window_shows("start.png", FULL);

    // Keys still arrive, and the pointer lands where the bigger picture shows.
    xdotool({"key", "Right", "Right", "Down"});
    xdotool({"type", "3"});
    mouse_to(FULL, 6, 14);
    xdotool({"click", "1"});
    expect_window_shows("painted.png", FULL);

    xdotool({"key", "alt+Return"});
    expect_window_at(windowed);
    EXPECT_FALSE(window_state_full_screen());
    expect_window_shows("painted.png", SCALE_1);

    xdotool({"key", "Escape"});
    expect_window_shows("question.png", SCALE_1);
    xdotool({"type", "y"});
    EXPECT_EQ(editor_.wait_exit(), 0);
}

TEST_F(WindowSession, TheMonochromeScreenAtScale2AndItsPointerInCharacterCells) {
    constexpr Rect SCALE_2 = {0, 0, 1280, 960, 1280, 960};
    // No file named: the default one, which the title names.
    ASSERT_TRUE(demo_.write(window_dir_ + "/mmorris.sna"));
    ASSERT_TRUE(demo_.write(headless_dir_ + "/mmorris.sna"));
    run_reference({"-m"},
                  "screenshot mono.png\n"
                  "type 3\n"
                  "click " +
                      logical(12, 25) +
                      "\n"
                      "screenshot mono-clicked.png\n"
                      "type +\n"
                      "screenshot mono-next-level.png\n"
                      "key ESC\n"
                      "key y\n");

    start_window({"--scale=2", "-m"});
    expect_window_shows("mono.png", SCALE_2);
    EXPECT_EQ(window_name(), "mmorris.sna - mmedit\n");
    xdotool({"type", "3"});
    mouse_to(SCALE_2, 12, 25);
    xdotool({"click", "1"});
    expect_window_shows("mono-clicked.png", SCALE_2);
    // Typed once, delivered once: one level on, not two.
    xdotool({"type", "+"});
    expect_window_shows("mono-next-level.png", SCALE_2);
    xdotool({"key", "Escape"});
    xdotool({"type", "y"});
    EXPECT_EQ(editor_.wait_exit(), 0);
}

TEST_F(WindowSession, TheBreakKeysEndTheEditorWithStatus255) {
    for (const char* keys : {"ctrl+c", "ctrl+Pause"}) {
        SCOPED_TRACE(keys);
        start_window({"--scale=1", "demo.sna"});
        xdotool({"type", "3"});
        mouse_to(SCALE_1, 4, 4);
        xdotool({"click", "1"});  // a change the break drops without asking
        xdotool({"key", keys});
        EXPECT_EQ(editor_.wait_exit(), 255);
    }
    EXPECT_EQ(read_file(window_dir_ + "/demo.sna"), demo_.bytes());
}

// Without the idle service a click on a panel arrow still sees its release,
// also with a key typed while the button is held: two steps down the cell
// types, then a painted cell and a save show that both clicks were taken.
TEST_F(WindowSession, PanelArrowClicksWithoutIdleSeeTheRelease) {
    ASSERT_NE(saved_cell(demo_.bytes(), 0, 10, 5), 2);
    start_window({"--scale=1", "--no-idle", "demo.sna"});
    // The lower arrow: logical (284, 100), window (568, 241) at scale 1.
    xdotool({"mousemove", "--window", editor_.id(), "568", "241"});
    xdotool({"click", "1"});
    xdotool({"mousedown", "1"});
    xdotool({"key", "Right"});
    xdotool({"mouseup", "1"});
    mouse_to(SCALE_1, 10, 5);
    xdotool({"click", "1"});
    xdotool({"key", "F2"});
    xdotool({"key", "space"});
    xdotool({"key", "Escape"});
    EXPECT_EQ(editor_.wait_exit(), 0);
    const std::vector<uint8_t> saved = read_file(window_dir_ + "/demo.sna");
    EXPECT_EQ(saved_cell(saved, 0, 10, 5), 2);
}

// Ctrl+2 gives the console 0 and scan code 3, a key the editor ignores: the
// editor goes on, and quitting asks about the unsaved change.
TEST_F(WindowSession, CtrlTwoIsAKeyNotABreak) {
    start_window({"--scale=1", "demo.sna"});
    xdotool({"type", "3"});
    mouse_to(SCALE_1, 4, 4);
    xdotool({"click", "1"});
    xdotool({"key", "ctrl+2"});
    xdotool({"key", "Escape"});
    xdotool({"type", "y"});
    EXPECT_EQ(editor_.wait_exit(), 0);
}

// The program's arguments in the desktop entry's Exec line, started with
// no file: its field codes (%f and kin) stand for nothing.
std::vector<std::string> desktop_launch_arguments() {
    std::ifstream entry(std::string(MMEDIT_SOURCE_DIR) + "/packaging/mmedit.desktop");
    std::string line;
    while (std::getline(entry, line)) {
        if (line.rfind("Exec=", 0) != 0) continue;
        std::istringstream words(line.substr(5));
        std::vector<std::string> args;
        std::string word;
        words >> word;
        EXPECT_EQ(word, "mmedit");
        while (words >> word)
            if (!(word.size() == 2 && word[0] == '%')) args.push_back(word);
        return args;
    }
    ADD_FAILURE() << "the desktop entry has no Exec line";
    return {};
}

// What the editor draws for `keys` on a PC of its own, working in `folder`
// as the window's editor does, as the window would show it.
RgbImage editor_picture(const std::string& folder, const std::function<void(EditSession&)>& draw,
                        std::initializer_list<uint8_t> keys) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const auto editor = make_test_editor();
    EditSession& s = editor->session;
    EXPECT_TRUE(enter_mode_for_test(s, MODE_VGA));
    queue_bytes(s, keys);
    try {
        draw(s);
    } catch (const TestInputExhausted&) {}
    std::filesystem::current_path(before);
    ScreenPicture rgb;
    render_screen_rgb(s.pc, rgb);
    RgbImage picture;
    picture.width = static_cast<int>(SCREEN_PICTURE_WIDTH);
    picture.height = static_cast<int>(SCREEN_PICTURE_HEIGHT);
    picture.pixels.assign(rgb.begin(), rgb.end());
    return picture;
}

// Not blank: at least a tenth each of the screen in its lightest and
// darkest colour (the chooser's white inside and black text and frame).
bool has_light_and_dark(const RgbImage& image) {
    long light = 0, dark = 0;
    for (size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
        const int sum = image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
        light += sum > 600;
        dark += sum < 60;
    }
    const long pixels = static_cast<long>(image.width) * image.height;
    return pixels > 0 && light * 10 >= pixels && dark * 100 >= pixels;
}

// Started from the desktop menu (no file, no mmorris.sna where it starts),
// the window shows the chooser; a bad snapshot's reason, then the good one.
TEST_F(WindowSession, TheDesktopLaunchWithNoFileShowsTheChooser) {
    ASSERT_TRUE(write_file(window_dir_ + "/bad.sna", {1, 2, 3}));
    run_reference({"demo.sna"}, "screenshot start.png\nkey ESC\n");
    const auto chooser = [this](EditSession& s) { choose_snapshot(s, window_dir_); };
    // Rows: "..", bad.sna, demo.sna.
    const uint8_t DOWN[] = {0, 0x50};
    const RgbImage listing = editor_picture(window_dir_, chooser, {});
    const RgbImage reason = editor_picture(window_dir_, chooser, {DOWN[0], DOWN[1], 13});

    start_window(desktop_launch_arguments(), true);
    const RgbImage first = window_picture("first");
    EXPECT_TRUE(has_light_and_dark(first)) << "the window is blank";
    const Rect whole = {0, 0, first.width, first.height, first.width, first.height};
    expect_window_shows_picture(listing, "chooser", whole);
    EXPECT_EQ(window_name(), window_dir_ + " - mmedit\n");

    xdotool({"key", "Down", "Return"});
    expect_window_shows_picture(reason, "reason", whole);
    xdotool({"key", "space"});
    expect_window_shows_picture(editor_picture(window_dir_, chooser, {DOWN[0], DOWN[1]}), "after",
                                whole);
    xdotool({"key", "Down", "Return"});
    expect_window_shows("start.png", whole);
    EXPECT_EQ(window_name(), "demo.sna - mmedit\n");
    xdotool({"key", "Escape"});
    EXPECT_EQ(editor_.wait_exit(), 0);
}

// A file manager's launch on a file that does not load: the window says
// why until a key is typed, then the program ends with status 1.
TEST_F(WindowSession, ANamedFileThatFailsIsShownUntilAKey) {
    ASSERT_TRUE(write_file(window_dir_ + "/bad.sna", {1, 2, 3}));
    const RgbImage notice =
        editor_picture(window_dir_,
                       [](EditSession& s) {
                           s.image.set_path("bad.sna");
                           EXPECT_FALSE(s.image.load());
                           notify_load_failure(s, "Press a key to close mmedit.");
                       },
                       {});
    start_window({"--scale=1", "bad.sna"});
    expect_window_shows_picture(notice, "notice", SCALE_1);
    xdotool({"key", "space"});
    EXPECT_EQ(editor_.wait_exit(), 1);
    const std::vector<uint8_t> err = read_file(window_dir_ + "/window.stderr");
    EXPECT_EQ(std::string(err.begin(), err.end()).rfind("Could not load bad.sna\n", 0), 0u);
}

}  // namespace
#endif
