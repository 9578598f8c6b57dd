// F5 on a .z80 and an .szx file: the emulator gets a snapshot in the file's
// own format, and Debian's snapconv, an outside reader, finds in it the RAM
// of the edited image. On a tape it gets the tape, with the edit in its
// CODE block, which tapeconv reads.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "display/display_mode.h"
#include "fixtures/converted_snapshots.h"
#include "fixtures/game_tapes.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"
#include "shell/command_loop.h"
#include "shell/emulator_launch.h"
#include "support/editor_run.h"
#include "support/test_editor.h"

namespace {

// Opens `path` in an editor whose emulator is a stand-in that keeps a copy
// of the file it is given (DIR/copy) and its name, paints cell type 3 at the
// top left of level 0 and presses F5. Returns the name the stand-in was
// given, or "" when it never ran.
std::string play_test_with_stand_in(const std::string& dir, const std::string& path) {
    const auto file = [&dir](const std::string& name) { return dir + "/" + name; };
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    EXPECT_EQ(enter_mode_for_test(s, MODE_MDA), 1);
    s.image.set_path(path);
    EXPECT_TRUE(s.image.load()) << s.image.load_error();
    const std::string stand_in = file("emulator");
    std::ofstream(stand_in) << "#!/bin/sh\ncp \"$1\" '" << file("copy.part") << "' && mv '"
                            << file("copy.part") << "' '" << file("copy") << "'\n"
                            << "echo \"$1\" >'" << file("name") << "'\n";
    ::chmod(stand_in.c_str(), 0755);
    s.emulator = stand_in;
    queue_bytes(s, {'3', ' ', 0, 0x3F});  // cell type 3 at the top left, then F5
    try {
        run_command_loop(s);
    } catch (const TestInputExhausted&) {}
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::access(file("name").c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string given;
    std::getline(std::ifstream(file("name")), given);
    return given;
}

TEST(PlayTestFormats, TheEmulatorGetsTheFileFormatWithTheEditedMemory) {
    if (std::system("command -v snapconv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "snapconv (fuse-emulator-utils) is not installed";
    const struct {
        const char* extension;
        std::vector<uint8_t> (*make)(const std::vector<uint8_t>&);
    } cases[] = {
        {".z80", [](const std::vector<uint8_t>& sna) { return z80_from_sna(sna, 2, true); }},
        {".szx", [](const std::vector<uint8_t>& sna) { return szx_from_sna(sna, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string dir = make_temp_dir();
        ASSERT_FALSE(dir.empty());
        const auto file = [&dir](const std::string& name) { return dir + "/" + name; };
        const std::string path = file(std::string("game") + c.extension);
        SnapshotBuilder image = demo_snapshot();
        ASSERT_TRUE(write_file(path, c.make(image.bytes())));

        const std::string given = play_test_with_stand_in(dir, path);
        ASSERT_FALSE(given.empty()) << "the stand-in never ran";
        EXPECT_EQ(std::filesystem::path(given).extension().string(), c.extension);

        const std::string as_sna = file("copy.sna");
        ASSERT_EQ(std::system(
                      ("snapconv '" + file("copy") + "' '" + as_sna + "' >/dev/null 2>&1").c_str()),
                  0);
        const std::vector<uint8_t> converted = read_file(as_sna);
        image.cell(0, 0, 0, 3);
        ASSERT_EQ(converted.size(), image.bytes().size());
        EXPECT_TRUE(std::equal(converted.begin() + SNA_HEADER_SIZE, converted.end(),
                               image.bytes().begin() + SNA_HEADER_SIZE))
            << "the play-test copy does not hold the edited memory";
        remove_play_test_files();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

// A stand-in emulator that keeps a copy of the file it is given and its
// name; F5 with cell type 3 at the top left of level 0, on a 16K tape.
TEST(PlayTestFormats, TheEmulatorGetsTheEditedTape) {
    if (std::system("command -v tapeconv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tapeconv (fuse-emulator-utils) is not installed";
    const std::string dir = make_temp_dir();
    ASSERT_FALSE(dir.empty());
    const auto file = [&dir](const std::string& name) { return dir + "/" + name; };
    const std::string path = file("game.tap");
    SnapshotBuilder image(FixtureEngine::K16);
    ASSERT_TRUE(write_file(path, game_tap(image.bytes(), {{"mm", 0x6000, 0x2000}})));

    const std::string given = play_test_with_stand_in(dir, path);
    ASSERT_FALSE(given.empty()) << "the stand-in never ran";
    EXPECT_EQ(std::filesystem::path(given).extension().string(), ".tap");

    // tapeconv reads it (and refuses a bad block); back from .tzx it is the
    // tape the editor would save, which holds the edit.
    image.cell(0, 0, 0, 3);
    const std::string copy = file("copy.tap");
    std::error_code moved;
    std::filesystem::rename(file("copy"), copy, moved);
    ASSERT_FALSE(moved) << moved.message();
    ASSERT_EQ(std::system(("tapeconv '" + copy + "' '" + file("copy.tzx") +
                           "' >/dev/null 2>&1 && " + "tapeconv '" + file("copy.tzx") + "' '" +
                           file("back.tap") + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    EXPECT_EQ(read_file(file("back.tap")), game_tap(image.bytes(), {{"mm", 0x6000, 0x2000}}));
    remove_play_test_files();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
