// The history at the image layer: steps of changed bytes taken back and done
// again through the accessors, steps without a net change dropped, the redo
// branch dropped by a new step, and the memory bound.
#include "image/edit_history.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "support/editor_reset.h"

namespace {

std::vector<uint8_t> view() {
    std::vector<uint8_t> bytes;
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a)
        bytes.push_back(peek_byte(static_cast<uint16_t>(a)));
    return bytes;
}

TEST(EditHistory, StepsGoBackAndForthByteForByte) {
    reset_editor();
    const std::vector<uint8_t> start = view();
    // One step of scattered and repeated writes, one of a single run.
    poke_byte(0x4000, 1);
    poke_byte(0xFFFF, 2);
    poke_byte(0x8000, 3);
    poke_byte(0x8000, 4);
    poke_word(0x8001, 0x0605);
    ASSERT_TRUE(close_edit_step());
    const std::vector<uint8_t> first = view();
    for (uint16_t a = 0x9000; a < 0x9100; ++a) poke_byte(a, static_cast<uint8_t>(a));
    ASSERT_TRUE(close_edit_step());
    const std::vector<uint8_t> second = view();

    ASSERT_TRUE(undo_edit_step());
    EXPECT_EQ(view(), first);
    ASSERT_TRUE(undo_edit_step());
    EXPECT_EQ(view(), start);
    EXPECT_FALSE(undo_edit_step()) << "nothing left to undo";
    EXPECT_EQ(view(), start);
    ASSERT_TRUE(redo_edit_step());
    EXPECT_EQ(view(), first);
    ASSERT_TRUE(redo_edit_step());
    EXPECT_EQ(view(), second);
    EXPECT_FALSE(redo_edit_step()) << "nothing left to redo";
    EXPECT_EQ(history_steps(), 2u);
}

TEST(EditHistory, AStepThatRestoresEveryByteIsDropped) {
    reset_editor();
    poke_byte(0x7000, 9);
    poke_byte(0x7000, 0);
    EXPECT_FALSE(close_edit_step());
    EXPECT_FALSE(can_undo());
    // Only the byte that ends different is kept.
    poke_byte(0x7000, 9);
    poke_byte(0x7001, 8);
    poke_byte(0x7000, 0);
    ASSERT_TRUE(close_edit_step());
    const std::vector<AddressRun> runs = (undo_edit_step(), replayed_step_runs());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 0x7001);
    EXPECT_EQ(runs[0].length, 1);
    EXPECT_EQ(replayed_step_focus(), 0x7000) << "the address written last";
}

TEST(EditHistory, ANewStepDropsTheRedoBranch) {
    reset_editor();
    poke_byte(0x8000, 1);
    close_edit_step();
    poke_byte(0x8001, 2);
    close_edit_step();
    undo_edit_step();
    undo_edit_step();
    poke_byte(0x8002, 3);
    close_edit_step();
    EXPECT_FALSE(can_redo());
    EXPECT_FALSE(redo_edit_step());
    EXPECT_EQ(history_steps(), 1u);
    undo_edit_step();
    EXPECT_EQ(peek_byte(0x8000), 0);
    EXPECT_EQ(peek_byte(0x8001), 0);
    EXPECT_EQ(peek_byte(0x8002), 0);
}

TEST(EditHistory, AWholesaleChangeIsRecordedAsItsDifferences) {
    reset_editor();
    note_wholesale_change();
    // Standing in for a reload: writes that the history would not see.
    poke_byte(0x5000, 7);
    poke_byte(0xC000, 8);
    ASSERT_TRUE(close_edit_step());
    undo_edit_step();
    EXPECT_EQ(peek_byte(0x5000), 0);
    EXPECT_EQ(peek_byte(0xC000), 0);
    EXPECT_EQ(replayed_step_runs().size(), 2u);
}

// The comparison follows the writes: back to the saved value by a later
// write, by an undo, or by a change that bypassed poke_byte.
TEST(EditHistory, SavedImageIsComparedByContent) {
    reset_editor();
    note_image_saved();
    EXPECT_TRUE(image_matches_saved());
    poke_byte(0xFFFF, 1);
    poke_byte(0xFFFF, 2);
    EXPECT_FALSE(image_matches_saved());
    poke_byte(0xFFFF, 0);
    EXPECT_TRUE(image_matches_saved());
    poke_byte(0x4000, 5);
    close_edit_step();
    EXPECT_FALSE(image_matches_saved());
    undo_edit_step();
    EXPECT_TRUE(image_matches_saved());
    redo_edit_step();
    EXPECT_FALSE(image_matches_saved());
    note_wholesale_change();
    poke_byte(0x4000, 0);  // stands in for a reload that puts it back
    close_edit_step();
    EXPECT_TRUE(image_matches_saved());
}

// 200,000 one-cell paints, as the command loop records them, stay inside the
// bound; the most recent ones undo in order, and a tighter bound forgets the
// oldest steps first.
TEST(EditHistory, TwoHundredThousandPaintsStayInsideTheBound) {
    reset_editor();
    constexpr int PAINTS = 200000;
    auto cell_of = [](int k) { return k % (MAP_ROWS * MAP_COLUMNS); };
    for (int k = 0; k < PAINTS; ++k) {
        write_cell(k % LEVELS_48K, cell_of(k) % MAP_COLUMNS, cell_of(k) / MAP_COLUMNS, k % 255 + 1);
        ASSERT_TRUE(close_edit_step());
    }
    EXPECT_LE(history_bytes(), HISTORY_LIMIT_BYTES);
    EXPECT_LE(history_bytes() / history_steps(), 64u) << "bytes a paint costs";
    EXPECT_EQ(history_steps(), static_cast<size_t>(PAINTS));

    const size_t per_step = history_bytes() / history_steps();
    set_history_limit(1000 * per_step);
    EXPECT_LE(history_bytes(), 1000 * per_step);
    const int kept = static_cast<int>(history_steps());
    EXPECT_LE(kept, 1000);
    EXPECT_GT(kept, 900);
    // A cell is painted again every lcm(42, 768) paints.
    constexpr int REPEAT = 5376;
    for (int k = PAINTS - 1; k >= PAINTS - kept; --k) {
        const uint16_t address =
            static_cast<uint16_t>(level_map_address(k % LEVELS_48K) + cell_of(k));
        ASSERT_EQ(peek_byte(address), k % 255 + 1);
        ASSERT_TRUE(undo_edit_step());
        ASSERT_EQ(peek_byte(address), (k - REPEAT) % 255 + 1) << k;
    }
    EXPECT_FALSE(undo_edit_step()) << "the older steps are forgotten";
}

}  // namespace
