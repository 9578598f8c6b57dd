// Teleport displacement mode: the reference arrow and its sign, moving its
// target by keys and clicks, the status message, F2 inside the mode, and
// what leaving stores and reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "mapview/map_screen.h"
#include "mapview/teleport_mode.h"
#include "pc/video_memory.h"
#include "support/editor_run.h"
#include "support/test_editor.h"

namespace {

// Row 5, column 3: 0 x 2048 + 5 x 32 + 3.
constexpr int16_t REF = 163;
// SO(10, 7) - SO(5, 3) = 2,048 + 64 + 7 - 163.
constexpr int16_t WORKED_EXAMPLE = 1956;

const std::initializer_list<uint8_t> DOWN = {0, 0x50};
const std::initializer_list<uint8_t> UP = {0, 0x48};
const std::initializer_list<uint8_t> LEFT = {0, 0x4B};
const std::initializer_list<uint8_t> RIGHT = {0, 0x4D};
const std::initializer_list<uint8_t> F2 = {0, 0x3C};
constexpr uint8_t ESC = 27;

int16_t stored_displacement(EditSession& s) {
    return int16_t(get_level_word(s.image, SLOT_DISPLACEMENT, s.state.level));
}

std::string status(EditSession& s) {
    return std::string(s.screen.status_line_text, 40);
}

// The status message for the reference at (5, 3), padded to 40 characters.
std::string message(const char* dy_dx) {
    std::string text = std::string("Setting displacement: ") + dy_dx;
    text.resize(40, ' ');
    return text;
}

class TeleportMode : public ::testing::Test {
protected:
    std::unique_ptr<TestEditor> editor = make_test_editor();
    EditSession& s = editor->session;

    void SetUp() override { ASSERT_TRUE(enter_mode_for_test(s, MODE_VGA)); }

    // Level 0 of a 16K image with the teleport at (5, 3); `above` and
    // `below` are its neighbours in the column.
    void load(int16_t displacement, uint8_t above = 0, uint8_t below = 0) {
        SnapshotBuilder builder(FixtureEngine::K16);
        builder.cell(0, 5, 3, 9)
            .cell(0, 4, 3, above)
            .cell(0, 6, 3, below)
            .displacement(0, displacement);
        builder.poke_into_image(s.image);
    }

    // Runs the mode with what was queued, ending in ESC.
    int run_and_leave() {
        queue_bytes(s, {ESC});
        return edit_displacement(s);
    }

    // Runs the mode until it waits for input that was never queued: for
    // clicks, which the input layer reads only after every queued key.
    void run_until_idle() { EXPECT_THROW(edit_displacement(s), TestInputExhausted); }
};

TEST_F(TeleportMode, WorkedExampleShowsTheDistancesAndMovesTheTarget) {
    load(WORKED_EXAMPLE);
    EXPECT_EQ(run_and_leave(), 0);
    EXPECT_EQ(status(s), message("dy=  5 dx=  4"));

    queue_bytes(s, DOWN);
    EXPECT_EQ(run_and_leave(), 1);
    EXPECT_EQ(stored_displacement(s), 1988);

    queue_bytes(s, RIGHT);
    EXPECT_EQ(run_and_leave(), 1);
    EXPECT_EQ(stored_displacement(s), 1989);
    EXPECT_EQ(status(s), message("dy=  6 dx=  5"));
}

TEST_F(TeleportMode, EveryMovementKeyMovesTheTargetOneCell) {
    struct Case {
        std::initializer_list<uint8_t> keys;
        int16_t expected;
    };
    const Case cases[] = {
        {UP, 1924},    {{5}, 1924},  {{'q'}, 1924},                 // to (9, 7)
        {DOWN, 1988},  {{24}, 1988}, {{'A'}, 1988}, {{'z'}, 1988},  // to (11, 7)
        {LEFT, 1955},  {{19}, 1955}, {{'i'}, 1955}, {{'O'}, 1955},  // to (10, 6)
        {RIGHT, 1957}, {{4}, 1957},  {{'p'}, 1957},                 // to (10, 8)
    };
    for (const Case& c : cases) {
        load(WORKED_EXAMPLE);
        queue_bytes(s, c.keys);
        EXPECT_EQ(run_and_leave(), 1);
        EXPECT_EQ(stored_displacement(s), c.expected) << "key " << int(*c.keys.begin());
    }
}

TEST_F(TeleportMode, MovingPastTheRightEdgeCarriesIntoTheNextRowOffset) {
    // Target at (10, 31); one to the right is SO(10, 32), the offset of (11, 0).
    load(int16_t(2048 + 64 + 31 - REF));
    queue_bytes(s, RIGHT);
    EXPECT_EQ(run_and_leave(), 1);
    EXPECT_EQ(stored_displacement(s), int16_t(2048 + 64 + 32 - REF));
}

TEST_F(TeleportMode, BackwardOnlyReferenceMovesTheBackwardTarget) {
    // Below is a wall, so the reference arrow is the backward one: U = S - D
    // is at (10, 7), and moving its end down gives D = ref - SO(11, 7).
    load(int16_t(-WORKED_EXAMPLE), 0, 1);
    queue_bytes(s, DOWN);
    EXPECT_EQ(run_and_leave(), 1);
    EXPECT_EQ(stored_displacement(s), int16_t(REF - (2048 + 96 + 7)));
}

TEST_F(TeleportMode, LeavingReportsAChangeOnlyWhenTheWordDiffers) {
    for (uint8_t leave : {uint8_t(10), uint8_t(13), uint8_t(27), uint8_t('D'), uint8_t('d')}) {
        load(WORKED_EXAMPLE);
        queue_bytes(s, {leave});
        EXPECT_EQ(edit_displacement(s), 0) << "leave key " << int(leave);
        EXPECT_EQ(stored_displacement(s), WORKED_EXAMPLE);
    }
    load(WORKED_EXAMPLE);
    queue_bytes(s, RIGHT);
    queue_bytes(s, LEFT);
    EXPECT_EQ(run_and_leave(), 0);
    EXPECT_EQ(stored_displacement(s), WORKED_EXAMPLE);
}

TEST_F(TeleportMode, LeavingPutsTheMapScreenBack) {
    load(WORKED_EXAMPLE);
    for (uint32_t i = 0; i < 64000; ++i) s.pc.vga_memory[uint16_t(i)] = uint8_t(i % 251);
    queue_bytes(s, DOWN);
    EXPECT_EQ(run_and_leave(), 1);
    for (uint32_t i = 0; i < 64000; ++i)
        ASSERT_EQ(s.pc.vga_memory[uint16_t(i)], uint8_t(i % 251)) << i;
}

TEST_F(TeleportMode, WithoutAReferenceArrowKeysAndClicksChangeNothing) {
    // No teleport at all: ref is SO(-1, -1) = -33 and a displacement of 0
    // reads as no distance.
    SnapshotBuilder(FixtureEngine::K16).displacement(0, 0).poke_into_image(s.image);
    queue_bytes(s, DOWN);
    queue_bytes(s, RIGHT);
    EXPECT_EQ(run_and_leave(), 0);
    EXPECT_EQ(stored_displacement(s), 0);
    EXPECT_EQ(status(s), message("dy=  0 dx=  0"));

    // A teleport whose both neighbours are walls gets no arrow either.
    load(WORKED_EXAMPLE, 1, 1);
    queue_bytes(s, UP);
    EXPECT_EQ(run_and_leave(), 0);
    EXPECT_EQ(stored_displacement(s), WORKED_EXAMPLE);

    queue_click(s, 100, 100);
    run_until_idle();
    EXPECT_EQ(status(s), message("dy=  5 dx=  4"));
}

TEST_F(TeleportMode, AClickMakesTheCellTheTarget) {
    struct Case {
        int x, y;
        const char* shown;
    };
    const Case cases[] = {
        {0, 9, "dy= -5 dx= -3"},      // row 0, column 0
        {255, 199, "dy= 18 dx= 28"},  // row 23, column 31
        {0, 8, "dy=  5 dx=  4"},      // the status line's bottom line: ignored
        {256, 100, "dy=  5 dx=  4"},  // right of the map: ignored
    };
    for (const Case& c : cases) {
        load(WORKED_EXAMPLE);
        queue_click(s, c.x, c.y);
        run_until_idle();
        EXPECT_EQ(status(s), message(c.shown)) << c.x << ", " << c.y;
    }
}

TEST_F(TeleportMode, ABackwardReferenceClickGivesRefMinusTheCell) {
    // Clicking (2, 3) with the backward arrow as reference: D = 163 - 67 = 96,
    // which the forward-reading status shows as SO(8, 3), 3 rows down.
    load(int16_t(-WORKED_EXAMPLE), 0, 1);
    queue_click(s, 3 * 8, 2 * 8 + 8 + 1);
    run_until_idle();
    EXPECT_EQ(status(s), message("dy=  3 dx=  0"));
}

TEST_F(TeleportMode, ADragMovesTheTargetAtEveryPointerRead) {
    load(WORKED_EXAMPLE);
    queue_pointer(s, 1, 0, 9);
    queue_pointer(s, 1, 8, 9);
    queue_pointer(s, 1, 16, 17);  // held to row 1, column 2, then released
    queue_pointer(s, 0, 16, 17);
    run_until_idle();
    EXPECT_EQ(status(s), message("dy= -4 dx= -1"));
}

TEST(TeleportModeMonochrome, TheFirstMapRowCanBeClicked) {
    // The monochrome pointer moves by text rows, so map row 0 is at y = 8.
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_TRUE(enter_mode_for_test(s, MODE_MDA));
    SnapshotBuilder(FixtureEngine::K16)
        .cell(0, 5, 3, 9)
        .displacement(0, WORKED_EXAMPLE)
        .poke_into_image(s.image);
    queue_click(s, 0, 8);
    EXPECT_THROW(edit_displacement(s), TestInputExhausted);
    EXPECT_EQ(status(s), message("dy= -5 dx= -3"));
}

TEST_F(TeleportMode, WideDistancesStillFitTheStatusLine) {
    // No teleport: ref = -33 is row -1, column -1; ref + D = -32768 decodes
    // to row -128, column 0, so dy takes four characters.
    draw_displacement_status(s, int16_t(-32768 + 33), -33);
    EXPECT_EQ(status(s), message("dy=-127 dx=  1"));
    EXPECT_EQ(s.screen.status_line_text[40], '\0');
}

TEST_F(TeleportMode, SaveInsideTheModeStoresSavesAndResetsTheBaseline) {
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/game.sna";
    SnapshotBuilder builder(FixtureEngine::K16);
    builder.cell(0, 5, 3, 9).displacement(0, WORKED_EXAMPLE);
    ASSERT_TRUE(builder.write(path));
    builder.poke_into_image(s.image);
    s.image.set_path(path.c_str());
    s.state.changed = 1;

    queue_bytes(s, DOWN);
    queue_bytes(s, F2);
    queue_bytes(s, {' '});  // dismisses "Saved."
    EXPECT_EQ(run_and_leave(), 0);
    EXPECT_EQ(s.state.changed, 0);
    const std::vector<uint8_t> saved = read_file(path);
    ASSERT_EQ(saved.size(), 49179u);
    const uint32_t at = 27 + 0x6FD7 - 0x4000;
    EXPECT_EQ(saved[at] | (saved[at + 1] << 8), 1988);
}

TEST_F(TeleportMode, AFailedSaveInsideTheModeKeepsTheChangeMarked) {
    // Leaving reports no change after F2, so the mode itself must leave
    // `changed` set when the file did not take the new displacement.
    load(WORKED_EXAMPLE);
    s.image.set_path("/nonexistent-mmedit-dir/game.sna");
    queue_bytes(s, DOWN);
    queue_bytes(s, F2);
    queue_bytes(s, {' '});  // dismisses "Failed to save snapshot"
    EXPECT_EQ(run_and_leave(), 0);
    EXPECT_EQ(stored_displacement(s), 1988);
    EXPECT_EQ(s.state.changed, 1);
}

TEST_F(TeleportMode, ShiftWithoutASignLeavesTheDisplacement) {
    int16_t displacement = WORKED_EXAMPLE;
    shift_displacement(s, REF, &displacement, 0, 1, 1);
    EXPECT_EQ(displacement, WORKED_EXAMPLE);
}

}  // namespace
