// The overview's keys and clicks, run in process on a test host: each
// operation changes exactly the levels it names (checked against the
// builder's own bytes) and is one undo step; overwriting a level that is not
// empty asks first; Enter or a second click opens the chosen level, ESC goes
// back with the current one.
#include "overview/overview_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "image/snapshot_image.h"
#include "overview/overview_layout.h"
#include "shell/command_loop.h"
#include "support/test_editor.h"

namespace {

// Console bytes: the cursor keys arrive as a zero and their scan code.
const std::string RIGHT("\0\x4D", 2), DOWN("\0\x50", 2);
const std::string ENTER = "\r", ESC = "\x1B", CTRL_U = "\x15", CTRL_R = "\x12";

// Levels of their own in map and record; levels 4-41 of a 48K game, and
// level 3, are left as the engine's blank levels; the game plays 0-9.
SnapshotBuilder pack(FixtureEngine engine) {
    SnapshotBuilder game(engine);
    for (int level = 0; level < 3; ++level) {
        for (int column = 0; column < 32; ++column)
            game.cell(level, level + 2, column, uint8_t(level + 1));
        game.sprite_position(3, level, 10 + level, 3).sprite_position(1, level, 5, 20 + level);
        game.sprite_position(2, level, 15, 6).displacement(level, int16_t(level * 7));
    }
    if (engine == FixtureEngine::K48) game.level_count(10);
    return game;
}

// What a clear leaves: an empty map, no displacement, Morris at row 22,
// column 0, the Keeper at row 22, column 30, the Bell at row 0, column 15.
SnapshotBuilder cleared(SnapshotBuilder game, int level) {
    game.fill_map(level, 0).displacement(level, 0);
    game.sprite_position(3, level, 22, 0).sprite_position(2, level, 22, 30);
    game.sprite_position(1, level, 0, 15);
    return game;
}

class OverviewScreen : public ::testing::Test {
protected:
    void start(const SnapshotBuilder& game, uint8_t mode = MODE_VGA) {
        editor_ = make_test_editor();
        ASSERT_NE(enter_mode_for_test(s(), mode), 0);
        game.poke_into_image(s().image);
        s().image.history().clear();
        s().image.history().note_saved();
        s().state.level = 0;
        s().state.changed = 0;
    }
    EditSession& s() { return editor_->session; }
    std::vector<uint8_t> image_ram() { return ::image_ram(s().image); }
    void queue(const std::string& keys) { queue_text(s(), keys); }
    void click(int x, int y) { queue_click(s(), x, y); }
    // Runs the overview on the queued input; -2 when it wanted more.
    int run() {
        try {
            return run_overview(s());
        } catch (const TestInputExhausted&) {
            return -2;
        }
    }
    std::unique_ptr<TestEditor> editor_;
};

TEST_F(OverviewScreen, EachOperationChangesItsLevelsAndIsOneStep) {
    const SnapshotBuilder game = pack(FixtureEngine::K48);
    const auto swapped = with_level_of(with_level_of(game, game, 1, 0), game, 0, 1);
    const auto moved =
        with_level_of(with_level_of(with_level_of(game, game, 1, 0), game, 2, 1), game, 0, 2);
    SnapshotBuilder last = game;
    last.level_count(6);
    const struct {
        const char* name;
        std::string keys;  // after them, ESC
        SnapshotBuilder expected;
    } cases[] = {
        {"swap 0 with 1", "s" + RIGHT + ENTER, swapped},
        {"move 0 to 2", "m" + RIGHT + RIGHT + ENTER, moved},
        {"copy 0 over 1, yes", "c" + RIGHT + ENTER + "y", with_level_of(game, game, 0, 1)},
        {"copy 2 over 5: a blank level differs from a cleared one",
         RIGHT + RIGHT + "C" + RIGHT + RIGHT + RIGHT + ENTER + "Y",
         with_level_of(game, game, 2, 5)},
        {"clear 1, yes", RIGHT + "xy", cleared(game, 1)},
        {"last played: 5", RIGHT + RIGHT + RIGHT + RIGHT + RIGHT + "L", last},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(game);
        queue(c.keys + ESC);
        EXPECT_EQ(run(), -1);
        EXPECT_EQ(image_ram(), c.expected.ram());
        EXPECT_EQ(s().state.changed, 1);
        ASSERT_TRUE(s().image.history().undo());
        EXPECT_FALSE(s().image.history().can_undo()) << "one step";
        EXPECT_EQ(image_ram(), game.ram());
    }
}

TEST_F(OverviewScreen, AnsweringNoLeavesTheLevelAndAClearedOneIsNotAsked) {
    const SnapshotBuilder game = cleared(pack(FixtureEngine::K48), 2);
    start(game);
    // Level 1 holds a map; level 5 is blank, which is not what a clear
    // leaves (its sprites are all at row 0, column 0).
    queue("c" + RIGHT + ENTER + "n" + "xN" + "c" + RIGHT + RIGHT + RIGHT + RIGHT + ENTER + "n" +
          ESC);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(image_ram(), game.ram());
    EXPECT_EQ(s().state.changed, 0);
    EXPECT_FALSE(s().image.history().can_undo());
    // Level 2 is as a clear leaves it: copying over it and clearing it ask
    // nothing (a question would wait for Y or N and find ESC, then nothing).
    start(game);
    queue("c" + RIGHT + RIGHT + ENTER + ESC);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(image_ram(), with_level_of(game, game, 0, 2).ram());
    start(game);
    queue(RIGHT + RIGHT + "x" + ESC);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(image_ram(), game.ram());
}

TEST_F(OverviewScreen, UndoAndRedoWorkInsideAndClearTheChangeFlag) {
    const SnapshotBuilder game = pack(FixtureEngine::K16);
    start(game);
    queue("s" + RIGHT + ENTER + CTRL_U + ESC);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(image_ram(), game.ram());
    EXPECT_EQ(s().state.changed, 0);
    queue(CTRL_R + ESC);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(image_ram(), with_level_of(with_level_of(game, game, 1, 0), game, 0, 1).ram());
    EXPECT_EQ(s().state.changed, 1);
}

TEST_F(OverviewScreen, The16kEngineKeepsItsLevelCount) {
    const SnapshotBuilder game = pack(FixtureEngine::K16);
    start(game);
    queue("l " + ESC);  // the notice takes the blank
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(image_ram(), game.ram());
    EXPECT_FALSE(s().image.history().can_undo());
}

TEST_F(OverviewScreen, EnterOrASecondClickOpensEscKeepsTheCurrentLevel) {
    for (uint8_t mode : {MODE_VGA, MODE_CGA, MODE_MDA}) {
        SCOPED_TRACE(int(mode));
        start(pack(FixtureEngine::K48), mode);
        s().state.level = 7;
        queue(RIGHT + ENTER);
        EXPECT_EQ(run(), 8) << "the cursor starts on the current level";
        queue(RIGHT + ESC);
        EXPECT_EQ(run(), -1);

        // Slot centres in logical units: 40 x 32 pixels in graphics, 20 x 7
        // text cells of 4 x 8 units on the text screen.
        const bool text = mode == MODE_MDA;
        const int x = text ? (20 * 2 + 10) * 4 : 40 * 3 + 20;
        const int y = text ? (1 + 7 * 1 + 3) * 8 : 8 + 32 * 1 + 16;
        const int clicked = text ? 6 : 11;  // row 1, column 2 (text) or 3
        click(x, y);
        queue(ESC);
        EXPECT_EQ(run(), -1) << "the first click only chooses";
        click(x, y);
        click(x, y);
        EXPECT_EQ(run(), clicked) << "a click on the chosen level opens it";
        click(2, 2);  // the status line
        queue(ESC);
        EXPECT_EQ(run(), -1);
    }
}

TEST_F(OverviewScreen, PageKeysTurnTheTextPagesAndStopAtTheEnds) {
    start(pack(FixtureEngine::K48), MODE_MDA);
    const std::string PGUP("\0\x49", 2), PGDN("\0\x51", 2);
    queue(PGDN + PGDN + RIGHT + ENTER);
    EXPECT_EQ(run(), 25) << "two pages of twelve on";
    queue(PGDN + PGDN + PGDN + PGDN + ENTER);
    EXPECT_EQ(run(), 36) << "no page past the last level";
    queue(PGDN + PGUP + PGUP + ENTER);
    EXPECT_EQ(run(), 0);
}

TEST_F(OverviewScreen, GOpensItFromTheMapScreenAndEnterOpensTheLevel) {
    start(pack(FixtureEngine::K48), MODE_MDA);
    // Down moves a row of four slots on the text screen: level 4. The second
    // G swaps levels 4 and 5, both blank alike, so that nothing changes and
    // the last ESC quits at once.
    queue("g" + DOWN + ENTER + "g" + "s" + RIGHT + ENTER + ESC + ESC);
    EXPECT_NO_THROW(run_command_loop(s()));
    EXPECT_EQ(s().state.level, 4);
    EXPECT_EQ(s().state.changed, 0);
}

TEST(FindingsNotice, NamesTheLevelsFindingsInLinesThatFitABox) {
    SnapshotBuilder game = pack(FixtureEngine::K48);
    game.word(0x6FD7 + 8 * 1 + 2, 0xFFFF).displacement(1, 7);
    game.sprite_position(2, 1, 10, 4);  // over Morris at row 11, column 3
    const auto image = std::make_unique<SnapshotImage>();
    game.poke_into_image(*image);
    EXPECT_EQ(findings_notice(*image, 1),
              "Level 1: 3 findings\n"
              "bell starts off the map (word 0xffff)\n"
              "morris at row 11, column 3 and keeper\n"
              "  at row 10, column 4 overlap\n"
              "the displacement is 0x0007, but the\n"
              "  map has no teleport (cell type 09)");
    EXPECT_EQ(findings_notice(*image, 0), "Level 0: the check finds nothing");
}

}  // namespace
