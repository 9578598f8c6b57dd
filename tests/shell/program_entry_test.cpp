// The video mode found at start is set again on every way out that passes
// the exit handlers: a quit, a failed display selection, the break key.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"
#include "pc/pc.h"
#include "shell/program_entry.h"
#include "support/editor_run.h"
#include "support/test_editor.h"

namespace {

// The PC the entry runs on, for the exit handler (which takes no context).
const Pc* pc_at_exit = nullptr;

// Registered before the editor's handler, so it runs after it.
void report_mode_at_exit() {
    std::fprintf(stderr, "mode at exit %02x\n", pc_at_exit->video.mode);
}

[[noreturn]] void run_entry(const TestAdapter& adapter, std::vector<std::string> args,
                            std::initializer_list<uint8_t> keys) {
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/game.sna";
    demo_snapshot().write(path);
    const auto editor = make_test_editor(adapter);
    pc_at_exit = &editor->pc;
    std::atexit(report_mode_at_exit);
    args.insert(args.begin(), "mmedit");
    args.push_back(path);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    queue_bytes(editor->session, keys);
    CommandLine line;
    std::string error;
    if (!scan_command_line(static_cast<int>(argv.size()), argv.data(), line, error)) std::exit(2);
    std::exit(mmedit_main(editor->pc, line));
}

TEST(ProgramEntryDeathTest, PowerOnModeComesBackOnEveryExit) {
    TestAdapter adapter;
    EXPECT_EXIT(run_entry(adapter, {"-m"}, {27}), ::testing::ExitedWithCode(0), "mode at exit 03");
    EXPECT_EXIT(run_entry(adapter, {"-v"}, {'x', 3}), ::testing::ExitedWithCode(255),
                "mode at exit 03");
    TestAdapter mono;
    mono.kind = AdapterKind::MDA;
    EXPECT_EXIT(run_entry(mono, {"-c"}, {}), ::testing::ExitedWithCode(1),
                "Could not select a graphics mode\nmode at exit 07");
}

[[noreturn]] void run_entry_on_missing_file() {
    const auto editor = make_test_editor();
    pc_at_exit = &editor->pc;
    std::atexit(report_mode_at_exit);
    char name[] = "mmedit";
    char file[] = "/nonexistent/x.sna";
    char* argv[] = {name, file};
    CommandLine line;
    std::string error;
    if (!scan_command_line(2, argv, line, error)) std::exit(2);
    const int status = mmedit_main(editor->pc, line);
    std::fprintf(stderr, "returned %d in mode %02x\n", status, editor->pc.video.mode);
    std::_Exit(status);  // skips the handlers: the editor must not have needed any
}

TEST(ProgramEntryDeathTest, FailedLoadTouchesNothing) {
    EXPECT_EXIT(
        run_entry_on_missing_file(), ::testing::ExitedWithCode(1),
        "Could not load /nonexistent/x.sna\nNo such file or directory\nreturned 1 in mode 03");
}

}  // namespace
