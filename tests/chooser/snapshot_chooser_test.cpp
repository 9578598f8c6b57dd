// The snapshot chooser in each display mode, on a folder with good, bad and
// foreign files and two sub-folders: what it lists and in which order, the
// keys and the mouse that move and open, going up, a bad file's reason,
// leaving; and the start-up that offers it.
#include "chooser/snapshot_chooser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "chooser/chooser_screen.h"
#include "fixtures/converted_snapshots.h"
#include "fixtures/snapshot_builder.h"
#include "input/mouse.h"
#include "shell/program_entry.h"
#include "support/chooser_screen_reader.h"
#include "support/editor_run.h"
#include "support/test_editor.h"

namespace {

constexpr uint8_t ENTER = 13, ESC = 27, BACKSPACE = 8;
const std::initializer_list<uint8_t> DOWN = {0, 0x50};
const std::initializer_list<uint8_t> UP = {0, 0x48};

// The snapshot in levels/ differs from the others in one cell.
SnapshotBuilder inner_snapshot() {
    return demo_snapshot().cell(0, 3, 4, 7);
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// good: Alpha.SNA, beta.z80, levels/inner.sna; bad: broken.szx (no
// signature), short.sna (too short); foreign: notes.txt, a hidden .sna.
std::string make_fixture_folder() {
    const std::string dir = make_temp_dir();
    const auto demo = demo_snapshot();
    EXPECT_TRUE(demo.write(dir + "/Alpha.SNA"));
    EXPECT_TRUE(write_file(dir + "/beta.z80", z80_from_sna(demo.bytes(), 3, true)));
    write_text(dir + "/broken.szx", "JUNK and more junk");
    write_text(dir + "/short.sna", "too short");
    write_text(dir + "/notes.txt", "not a snapshot");
    EXPECT_TRUE(demo.write(dir + "/.hidden.sna"));
    std::filesystem::create_directory(dir + "/levels");
    std::filesystem::create_directory(dir + "/Zeta");
    EXPECT_TRUE(inner_snapshot().write(dir + "/levels/inner.sna"));
    write_text(dir + "/levels/readme", "foreign");
    return dir;
}

const std::vector<std::string> TOP_ROWS = {"..",       "levels/",    "Zeta/",    "Alpha.SNA",
                                           "beta.z80", "broken.szx", "short.sna"};

struct Mode {
    uint8_t mode;
    const char* name;
};
void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}
const Mode MODES[] = {{MODE_VGA, "VGA"}, {MODE_CGA, "CGA"}, {MODE_MDA, "MDA"}};

class ChooserTest : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        dir_ = make_fixture_folder();
        editor_ = make_test_editor();
        ASSERT_TRUE(enter_mode_for_test(s(), GetParam().mode));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    EditSession& s() { return editor_->session; }

    // Runs the chooser on the queued input. 1: a snapshot opened, 0: left,
    // -1: it was still waiting when the input ran out (its screen is up).
    int run(const std::string& folder = "") {
        try {
            return choose_snapshot(s(), folder.empty() ? dir_ : folder) ? 1 : 0;
        } catch (const TestInputExhausted&) {
            return -1;
        }
    }

    // The list's rows on screen, and which one is reversed.
    std::vector<std::string> list_rows(int& reversed) {
        std::vector<std::string> rows;
        reversed = -1;
        for (int i = 0; i < CHOOSER_LIST_ROWS; ++i) {
            const ShownRow row = shown_row(s(), CHOOSER_FIRST_LIST_ROW + i);
            if (row.text.empty()) break;
            if (row.reverse) reversed = i;
            rows.push_back(row.text);
        }
        return rows;
    }

    void click_row(int row) { queue_click(s(), 100, row * 8 + 3); }

    std::string dir_;
    std::unique_ptr<TestEditor> editor_;
};

TEST_P(ChooserTest, ListsFoldersThenSnapshotsOfTheFormatTableWithTheFirstRowChosen) {
    EXPECT_EQ(run(), -1);
    int reversed = -1;
    EXPECT_EQ(list_rows(reversed), TOP_ROWS) << shown_screen(s());
    EXPECT_EQ(reversed, 0);
    EXPECT_EQ(shown_row(s(), CHOOSER_TITLE_ROW).text, CHOOSER_TITLE);
    EXPECT_EQ(shown_row(s(), CHOOSER_FOLDER_ROW).text, dir_);
    EXPECT_EQ(shown_row(s(), CHOOSER_STATUS_ROW).text, "4 snapshots, 2 folders");
    EXPECT_EQ(shown_row(s(), CHOOSER_KEYS_ROW).text, CHOOSER_KEYS);
    EXPECT_EQ(shown_row(s(), CHOOSER_ABOVE_ROW).text, "");
    EXPECT_EQ(shown_row(s(), CHOOSER_BELOW_ROW).text, "");
    EXPECT_EQ(s().pc.title, dir_);
}

TEST_P(ChooserTest, KeysMoveAndEnterOpensTheChosenSnapshot) {
    // Down past the end stays on the last row; Up twice lands on beta.z80.
    queue_bytes(s(), DOWN);
    queue_bytes(s(), DOWN);
    queue_bytes(s(), DOWN);
    queue_bytes(s(), {0, 0x4F});  // End
    queue_bytes(s(), DOWN);
    queue_bytes(s(), UP);
    queue_bytes(s(), UP);
    EXPECT_EQ(run(), -1);
    int reversed = -1;
    list_rows(reversed);
    EXPECT_EQ(reversed, 4) << shown_screen(s());

    auto fresh = make_test_editor();
    editor_.swap(fresh);
    ASSERT_TRUE(enter_mode_for_test(s(), GetParam().mode));
    queue_bytes(s(), {0, 0x4F});
    queue_bytes(s(), UP);
    queue_bytes(s(), UP);
    queue_bytes(s(), {ENTER});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(s().image.path(), dir_ + "/beta.z80");
    EXPECT_EQ(s().image.format(), SnapshotFormat::Z80);
    EXPECT_EQ(s().pc.title, dir_ + "/beta.z80");
    EXPECT_TRUE(s().pc.console.empty());
}

TEST_P(ChooserTest, TypedLetterJumpsAndHomeGoesBack) {
    queue_text(s(), "b");
    queue_bytes(s(), {ENTER});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(s().image.path(), dir_ + "/beta.z80");

    auto fresh = make_test_editor();
    editor_.swap(fresh);
    ASSERT_TRUE(enter_mode_for_test(s(), GetParam().mode));
    queue_text(s(), "zA");        // Zeta/, then Alpha.SNA
    queue_bytes(s(), {0, 0x47});  // Home
    EXPECT_EQ(run(), -1);
    int reversed = -1;
    list_rows(reversed);
    EXPECT_EQ(reversed, 0);
}

TEST_P(ChooserTest, FoldersOpenAndBackspaceOrDotDotGoesUpToTheFolderLeft) {
    queue_bytes(s(), DOWN);
    queue_bytes(s(), {ENTER});
    EXPECT_EQ(run(), -1);
    int reversed = -1;
    EXPECT_EQ(list_rows(reversed), (std::vector<std::string>{"..", "inner.sna"}));
    EXPECT_EQ(shown_row(s(), CHOOSER_FOLDER_ROW).text, dir_ + "/levels");
    EXPECT_EQ(shown_row(s(), CHOOSER_STATUS_ROW).text, "1 snapshot, 0 folders");

    // Backspace: up, with levels/ chosen; in again, and up through "..".
    queue_bytes(s(), {BACKSPACE});
    EXPECT_EQ(run(dir_ + "/levels"), -1);
    EXPECT_EQ(list_rows(reversed), TOP_ROWS);
    EXPECT_EQ(reversed, 1);
    EXPECT_EQ(shown_row(s(), CHOOSER_FOLDER_ROW).text, dir_);

    queue_bytes(s(), {ENTER});  // ".." is the first row
    EXPECT_EQ(run(dir_ + "/levels"), -1);
    EXPECT_EQ(list_rows(reversed), TOP_ROWS);
    EXPECT_EQ(reversed, 1);

    queue_bytes(s(), DOWN);
    queue_bytes(s(), {ENTER});
    queue_bytes(s(), DOWN);
    queue_bytes(s(), {ENTER});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(s().image.path(), dir_ + "/levels/inner.sna");
    const auto inner = inner_snapshot();
    EXPECT_EQ(s().image.peek_byte(static_cast<uint16_t>(inner.map_address(0) + 3 * 32 + 4)), 7);
}

TEST_P(ChooserTest, TheRootHasNoWayUp) {
    queue_bytes(s(), {BACKSPACE});
    EXPECT_EQ(run("/"), -1);
    EXPECT_EQ(shown_row(s(), CHOOSER_FOLDER_ROW).text, "/");
    int reversed = -1;
    const std::vector<std::string> rows = list_rows(reversed);
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows[0], "..");
}

struct BadFile {
    int row;
    const char* reason_part;
};

TEST_P(ChooserTest, ABadFileSaysWhyAndTheChooserStays) {
    for (const BadFile bad :
         {BadFile{5, "signature ZXST"}, BadFile{6, "too short for a snapshot"}}) {
        auto fresh = make_test_editor();
        editor_.swap(fresh);
        ASSERT_TRUE(enter_mode_for_test(s(), GetParam().mode));
        for (int i = 0; i < bad.row; ++i) queue_bytes(s(), DOWN);
        queue_bytes(s(), {ENTER});
        EXPECT_EQ(run(), -1);  // the notice waits for its key
        EXPECT_TRUE(screen_holds(s(), "Could not load")) << shown_screen(s());
        EXPECT_TRUE(screen_holds(s(), bad.reason_part)) << shown_screen(s());

        for (int i = 0; i < bad.row; ++i) queue_bytes(s(), DOWN);
        queue_bytes(s(), {ENTER, ' '});
        EXPECT_EQ(run(), -1);  // back in the list, the bad file still chosen
        int reversed = -1;
        EXPECT_EQ(list_rows(reversed), TOP_ROWS) << shown_screen(s());
        EXPECT_EQ(reversed, bad.row);
        EXPECT_FALSE(screen_holds(s(), "Could not load"));
        EXPECT_EQ(s().image.path(), DEFAULT_SNAPSHOT_PATH);

        // ...and a good file still opens after it.
        for (int i = 0; i < bad.row; ++i) queue_bytes(s(), DOWN);
        queue_bytes(s(), {ENTER, ' '});
        queue_bytes(s(), {0, 0x47});  // Home, then down to Alpha.SNA
        queue_bytes(s(), DOWN);
        queue_bytes(s(), DOWN);
        queue_bytes(s(), DOWN);
        queue_bytes(s(), {ENTER});
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(s().image.path(), dir_ + "/Alpha.SNA");
    }
}

TEST_P(ChooserTest, EscF10AndCtrlQLeave) {
    for (const std::initializer_list<uint8_t> keys :
         {std::initializer_list<uint8_t>{ESC}, {0, 0x44}, {17}}) {
        auto fresh = make_test_editor();
        editor_.swap(fresh);
        ASSERT_TRUE(enter_mode_for_test(s(), GetParam().mode));
        queue_bytes(s(), DOWN);
        queue_bytes(s(), keys);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(s().image.path(), DEFAULT_SNAPSHOT_PATH);
    }
}

TEST_P(ChooserTest, AClickChoosesAndASecondClickOpens) {
    // Row 4 of the list is Alpha.SNA, on screen row 4 + 3.
    click_row(CHOOSER_FIRST_LIST_ROW + 3);
    EXPECT_EQ(run(), -1);
    int reversed = -1;
    list_rows(reversed);
    EXPECT_EQ(reversed, 3) << shown_screen(s());

    auto fresh = make_test_editor();
    editor_.swap(fresh);
    ASSERT_TRUE(enter_mode_for_test(s(), GetParam().mode));
    // A click on the title or under the list does nothing; a double click
    // on a folder opens it, and one on the snapshot there opens that.
    click_row(CHOOSER_TITLE_ROW);
    click_row(CHOOSER_FIRST_LIST_ROW + 10);
    click_row(CHOOSER_FIRST_LIST_ROW + 1);
    click_row(CHOOSER_FIRST_LIST_ROW + 1);
    click_row(CHOOSER_FIRST_LIST_ROW + 1);
    click_row(CHOOSER_FIRST_LIST_ROW + 1);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(s().image.path(), dir_ + "/levels/inner.sna");
    // The release was taken: nothing of the click is left for the map screen.
    read_pointer(s());
    EXPECT_EQ(s().input.last_click.buttons, 0);
}

TEST_P(ChooserTest, PagesScrollALongList) {
    const std::string many = dir_ + "/many";
    std::filesystem::create_directory(many);
    for (int i = 0; i < 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/f%02d.sna", i);
        write_text(many + name, "");
    }
    queue_bytes(s(), {0, 0x51});  // PgDn
    EXPECT_EQ(run(many), -1);
    int reversed = -1;
    std::vector<std::string> rows = list_rows(reversed);
    ASSERT_EQ(rows.size(), size_t{CHOOSER_LIST_ROWS});
    EXPECT_EQ(rows[reversed], "f16.sna");  // ".." and f00-f15 were the first page
    EXPECT_EQ(shown_row(s(), CHOOSER_ABOVE_ROW).text, "more above");
    EXPECT_EQ(shown_row(s(), CHOOSER_BELOW_ROW).text, "more below");

    queue_bytes(s(), {0, 0x4F});  // End
    EXPECT_EQ(run(many), -1);
    rows = list_rows(reversed);
    EXPECT_EQ(rows.back(), "f39.sna");
    EXPECT_EQ(rows[reversed], "f39.sna");
    EXPECT_EQ(shown_row(s(), CHOOSER_BELOW_ROW).text, "");

    // With the mouse: "more below" turns a page, "more above" turns it back.
    click_row(CHOOSER_BELOW_ROW);
    click_row(CHOOSER_BELOW_ROW);
    click_row(CHOOSER_ABOVE_ROW);
    EXPECT_EQ(run(many), -1);
    rows = list_rows(reversed);
    EXPECT_EQ(rows.front(), "f06.sna");  // the last page starts at f23; a page back
    EXPECT_EQ(rows[reversed], "f16.sna");
}

INSTANTIATE_TEST_SUITE_P(EachMode, ChooserTest, ::testing::ValuesIn(MODES),
                         [](const auto& info) { return std::string(info.param.name); });

// Names as the PC's font shows them: a code page character for what it has,
// escapes for bytes that are not text, long names cut around "...".
TEST(ChooserNames, EscapedInTheCodePageAndCutToTheScreen) {
    const std::string dir = make_temp_dir();
    write_text(dir + "/caf\xc3\xa9.sna", "");
    write_text(dir + "/bad\xff\x1b.sna", "");
    write_text(dir + "/" + std::string(60, 'n') + ".z80", "");
    for (const uint8_t mode : {MODE_VGA, MODE_MDA}) {
        const auto editor = make_test_editor();
        EditSession& s = editor->session;
        ASSERT_TRUE(enter_mode_for_test(s, mode));
        try {
            choose_snapshot(s, dir);
        } catch (const TestInputExhausted&) {}
        const std::string long_name =
            mode == MODE_MDA ? std::string(60, 'n') + ".z80"
                             : std::string(22, 'n') + "..." + std::string(7, 'n') + ".z80";
        EXPECT_EQ(shown_row(s, CHOOSER_FIRST_LIST_ROW + 1).text, "bad\\xff\\x1b.sna");
        EXPECT_EQ(shown_row(s, CHOOSER_FIRST_LIST_ROW + 2).text, "caf\x82.sna");
        EXPECT_EQ(shown_row(s, CHOOSER_FIRST_LIST_ROW + 3).text, long_name) << shown_screen(s);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
