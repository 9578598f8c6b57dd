// Tapes against outside readers: Debian's tzxlist lists the blocks the
// editor reads and those it writes, tapeconv makes the .tzx of a .tap and
// back, and listbasic prints the loader program. A saved tape differs from
// the one loaded only in the edited block's checksum, as tzxlist sees it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/game_tapes.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"
#include "image/tape_container.h"
#include "support/editor_run.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

bool have_tools() {
    return std::system(
               "command -v tzxlist >/dev/null 2>&1 && command -v tapeconv >/dev/null 2>&1 "
               "&& command -v listbasic >/dev/null 2>&1") == 0;
}

// tzxlist's lines without the one that names the file and those of the
// playing time, which follows the count of 1 bits in the data.
std::vector<std::string> listing(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(command_output("tzxlist " + shell_quoted(path)));
    std::string line;
    while (std::getline(text, line))
        if (line.rfind("Listing of", 0) != 0 && line.find(" duration: ") == std::string::npos)
            lines.push_back(line);
    return lines;
}

// What tzxlist says of each block: its id, and for data its length, its
// header's name and its checksum verdict, one string a block.
std::vector<std::string> blocks_by_tzxlist(const std::string& path) {
    std::vector<std::string> blocks;
    for (const std::string& line : listing(path)) {
        if (line.rfind("--= Block #", 0) == 0) {
            blocks.emplace_back();
            continue;
        }
        if (blocks.empty()) continue;
        unsigned value = 0;
        char name[16] = {};
        if (std::sscanf(line.c_str(), "  Block type 0x%x", &value) == 1) {
            blocks.back() += "id " + std::to_string(value);
        } else if (std::sscanf(line.c_str(), "  Block length: %u bytes", &value) == 1) {
            blocks.back() += ", " + std::to_string(value) + " bytes";
        } else if (std::sscanf(line.c_str(), "  Program: \"%10[^\"]\"", name) == 1 ||
                   std::sscanf(line.c_str(), "  Bytes: \"%10[^\"]\"", name) == 1) {
            std::string trimmed = name;
            while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
            blocks.back() += ", \"" + trimmed + "\"";
        } else if (line.find("Checksum:") != std::string::npos) {
            blocks.back() += line.find("PASS") != std::string::npos ? ", good" : ", bad";
        }
    }
    return blocks;
}

// The same from the editor's reading of the tape.
std::vector<std::string> blocks_by_editor(const TapeContents& tape) {
    std::vector<std::string> blocks;
    for (const TapeBlockFacts& facts : tape.blocks) {
        std::string text = "id " + std::to_string(facts.block.id);
        if (facts.block.data_length) {
            text += ", " + std::to_string(facts.block.data_length) + " bytes";
            if (facts.header && facts.header_type != 1 && facts.header_type != 2) {
                std::string name(facts.name.data());
                while (!name.empty() && name.back() == ' ') name.pop_back();
                text += ", \"" + name + "\"";
            }
            text += facts.checksum_ok ? ", good" : ", bad";
        }
        blocks.push_back(text);
    }
    return blocks;
}

// The lines of b that are not at the same place in a.
std::vector<std::string> changed_lines(const std::vector<std::string>& a,
                                       const std::vector<std::string>& b) {
    std::vector<std::string> changed;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            changed.push_back(i < b.size() ? b[i] : "(missing)");
    return changed;
}

class TapeOracle : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_tools()) GTEST_SKIP() << "fuse-emulator-utils is not installed";
        dir = make_temp_dir();
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    std::string file(const std::string& name) const { return dir + "/" + name; }
    // A fresh image, as a new run of the editor would have, loaded from `path`.
    bool load(const std::string& path) {
        image = std::make_unique<SnapshotImage>();
        image->set_path(path);
        return image->load();
    }
    std::unique_ptr<SnapshotImage> image = std::make_unique<SnapshotImage>();
    std::string dir;
};

TEST_F(TapeOracle, RealTapesAreReadAsTzxlistListsThem) {
    int tapes = 0;
    for (const auto& entry : fs::directory_iterator(MMEDIT_FIXTURE_DIR "/real-tap")) {
        if (entry.path().extension() != ".tap") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++tapes;
        const Bytes bytes = read_file(entry.path().string());
        DecodedSnapshot decoded;
        std::string why;
        EXPECT_FALSE(decode_tap(bytes, decoded, why));
        // The refusal comes after the blocks are read; read them again
        // from a copy that holds the game as well, to see them.
        const Bytes game =
            game_tap(SnapshotBuilder(FixtureEngine::K16).bytes(), {{"mm", 0x6000, 0x2000}});
        Bytes both = bytes;
        both.insert(both.end(), game.begin(), game.end());
        const std::string path = file("both.tap");
        ASSERT_TRUE(write_file(path, both));
        ASSERT_TRUE(load(path)) << image->load_error();
        const std::vector<std::string> ours = blocks_by_editor(*image->tape());
        const std::vector<std::string> theirs = blocks_by_tzxlist(path);
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(image->encode(), both);
    }
    EXPECT_EQ(tapes, 3);
}

// The game's tape: its loader as listbasic prints it; the .tzx tapeconv
// makes of it, and one with more blocks of TZX information, each edited
// and saved: tzxlist finds only the edited block's checksum changed, and
// tapeconv turns the saved .tzx into the .tap the editor saves.
TEST_F(TapeOracle, SavedTapesDifferOnlyInTheEditedChecksum) {
    SnapshotBuilder game(FixtureEngine::K48);
    for (int level = 0; level < 42; ++level) game.fill_map(level, uint8_t(level));
    const Bytes tap =
        game_tap(game.bytes(), {{"engine", 0x6000, 0x2000}, {"levels", 0x8000, 0x7E00}});
    const std::string tap_path = file("game.tap");
    ASSERT_TRUE(write_file(tap_path, tap));
    EXPECT_EQ(command_output("listbasic " + shell_quoted(tap_path)),
              "   10 CLEAR 24575: LOAD \"\"CODE : LOAD \"\"CODE : RANDOMIZE USR 24576\n");
    const std::string converted = file("converted.tzx");
    ASSERT_EQ(std::system(("tapeconv " + shell_quoted(tap_path) + " " + shell_quoted(converted) +
                           " >/dev/null 2>&1")
                              .c_str()),
              0);
    const std::string extras = file("extras.tzx");
    ASSERT_TRUE(write_file(extras, tzx_with_extras(tap)));
    const std::vector<std::string> extra_lines = listing(extras);
    for (const char* kind :
         {"(Comment)", "(Archive Info)", "(Group Start)", "(Pause)", "(Group End)"}) {
        EXPECT_TRUE(std::any_of(extra_lines.begin(), extra_lines.end(), [&](const std::string& l) {
            return l.find(kind) != std::string::npos;
        })) << kind;
    }

    // The same edit in each: one cell of level 3, in the second CODE block.
    const uint16_t cell = uint16_t(0x8000 + 3 * 768 + 40);
    Bytes tap_edited;
    for (const std::string& path : {tap_path, converted, extras}) {
        SCOPED_TRACE(path);
        const std::string copy = path + ".edited" + fs::path(path).extension().string();
        fs::copy_file(path, copy);
        ASSERT_TRUE(load(copy)) << image->load_error();
        EXPECT_EQ(image->encode(), read_file(path));
        image->poke_byte(cell, 0x11);
        ASSERT_TRUE(image->save());
        const std::vector<std::string> changed = changed_lines(listing(path), listing(copy));
        ASSERT_EQ(changed.size(), 1u) << (changed.empty() ? "" : changed[0]);
        EXPECT_NE(changed[0].find("Checksum:"), std::string::npos) << changed[0];
        EXPECT_NE(changed[0].find("PASS"), std::string::npos) << changed[0];
        EXPECT_EQ(blocks_by_editor(*image->tape()), blocks_by_tzxlist(copy));
        if (path == tap_path) tap_edited = read_file(copy);
        if (path == converted) {
            const std::string back = file("back.tap");
            ASSERT_EQ(std::system(("tapeconv " + shell_quoted(copy) + " " + shell_quoted(back) +
                                   " >/dev/null 2>&1")
                                      .c_str()),
                      0);
            EXPECT_EQ(read_file(back), tap_edited);
        }
    }
}

}  // namespace
