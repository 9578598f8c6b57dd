// The history at the image layer: steps of changed bytes taken back and done
// again through the accessors, steps without a net change dropped, the redo
// branch dropped by a new step, and the memory bound.
#include "image/edit_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "image/game_memory.h"
#include "image/snapshot_image.h"

namespace {

std::vector<uint8_t> view(const SnapshotImage& image) {
    std::vector<uint8_t> bytes;
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a)
        bytes.push_back(image.peek_byte(static_cast<uint16_t>(a)));
    return bytes;
}

TEST(EditHistory, StepsGoBackAndForthByteForByte) {
    const auto image = std::make_unique<SnapshotImage>();
    EditHistory& history = image->history();
    const std::vector<uint8_t> start = view(*image);
    // One step of scattered and repeated writes, one of a single run.
    image->poke_byte(0x4000, 1);
    image->poke_byte(0xFFFF, 2);
    image->poke_byte(0x8000, 3);
    image->poke_byte(0x8000, 4);
    image->poke_word(0x8001, 0x0605);
    ASSERT_TRUE(history.close_step());
    const std::vector<uint8_t> first = view(*image);
    for (uint16_t a = 0x9000; a < 0x9100; ++a) image->poke_byte(a, static_cast<uint8_t>(a));
    ASSERT_TRUE(history.close_step());
    const std::vector<uint8_t> second = view(*image);

    ASSERT_TRUE(history.undo());
    EXPECT_EQ(view(*image), first);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(view(*image), start);
    EXPECT_FALSE(history.undo()) << "nothing left to undo";
    EXPECT_EQ(view(*image), start);
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(view(*image), first);
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(view(*image), second);
    EXPECT_FALSE(history.redo()) << "nothing left to redo";
    EXPECT_EQ(history.steps(), 2u);
}

TEST(EditHistory, AStepThatRestoresEveryByteIsDropped) {
    const auto image = std::make_unique<SnapshotImage>();
    EditHistory& history = image->history();
    image->poke_byte(0x7000, 9);
    image->poke_byte(0x7000, 0);
    EXPECT_FALSE(history.close_step());
    EXPECT_FALSE(history.can_undo());
    // Only the byte that ends different is kept.
    image->poke_byte(0x7000, 9);
    image->poke_byte(0x7001, 8);
    image->poke_byte(0x7000, 0);
    ASSERT_TRUE(history.close_step());
    const std::vector<AddressRun> runs = (history.undo(), history.replayed_runs());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 0x7001);
    EXPECT_EQ(runs[0].length, 1);
    EXPECT_EQ(history.replayed_focus(), 0x7000) << "the address written last";
}

TEST(EditHistory, ANewStepDropsTheRedoBranch) {
    const auto image = std::make_unique<SnapshotImage>();
    EditHistory& history = image->history();
    image->poke_byte(0x8000, 1);
    history.close_step();
    image->poke_byte(0x8001, 2);
    history.close_step();
    history.undo();
    history.undo();
    image->poke_byte(0x8002, 3);
    history.close_step();
    EXPECT_FALSE(history.can_redo());
    EXPECT_FALSE(history.redo());
    EXPECT_EQ(history.steps(), 1u);
    history.undo();
    EXPECT_EQ(image->peek_byte(0x8000), 0);
    EXPECT_EQ(image->peek_byte(0x8001), 0);
    EXPECT_EQ(image->peek_byte(0x8002), 0);
}

TEST(EditHistory, AWholesaleChangeIsRecordedAsItsDifferences) {
    const auto image = std::make_unique<SnapshotImage>();
    EditHistory& history = image->history();
    history.note_wholesale_change();
    // Standing in for a reload: writes that the history would not see.
    image->poke_byte(0x5000, 7);
    image->poke_byte(0xC000, 8);
    ASSERT_TRUE(history.close_step());
    history.undo();
    EXPECT_EQ(image->peek_byte(0x5000), 0);
    EXPECT_EQ(image->peek_byte(0xC000), 0);
    EXPECT_EQ(history.replayed_runs().size(), 2u);
}

// The comparison follows the writes: back to the saved value by a later
// write, by an undo, or by a change that bypassed poke_byte.
TEST(EditHistory, SavedImageIsComparedByContent) {
    const auto image = std::make_unique<SnapshotImage>();
    EditHistory& history = image->history();
    history.note_saved();
    EXPECT_TRUE(history.matches_saved());
    image->poke_byte(0xFFFF, 1);
    image->poke_byte(0xFFFF, 2);
    EXPECT_FALSE(history.matches_saved());
    image->poke_byte(0xFFFF, 0);
    EXPECT_TRUE(history.matches_saved());
    image->poke_byte(0x4000, 5);
    history.close_step();
    EXPECT_FALSE(history.matches_saved());
    history.undo();
    EXPECT_TRUE(history.matches_saved());
    history.redo();
    EXPECT_FALSE(history.matches_saved());
    history.note_wholesale_change();
    image->poke_byte(0x4000, 0);  // stands in for a reload that puts it back
    history.close_step();
    EXPECT_TRUE(history.matches_saved());
}

// 200,000 one-cell paints, as the command loop records them, stay inside the
// bound; the most recent ones undo in order, and a tighter bound forgets the
// oldest steps first.
TEST(EditHistory, TwoHundredThousandPaintsStayInsideTheBound) {
    const auto image = std::make_unique<SnapshotImage>();
    EditHistory& history = image->history();
    constexpr int PAINTS = 200000;
    auto cell_of = [](int k) { return k % (MAP_ROWS * MAP_COLUMNS); };
    for (int k = 0; k < PAINTS; ++k) {
        write_cell(*image, k % LEVELS_48K, cell_of(k) % MAP_COLUMNS, cell_of(k) / MAP_COLUMNS,
                   k % 255 + 1);
        ASSERT_TRUE(history.close_step());
    }
    EXPECT_LE(history.bytes(), HISTORY_LIMIT_BYTES);
    EXPECT_LE(history.bytes() / history.steps(), 64u) << "bytes a paint costs";
    EXPECT_EQ(history.steps(), static_cast<size_t>(PAINTS));

    const size_t per_step = history.bytes() / history.steps();
    history.set_limit(1000 * per_step);
    EXPECT_LE(history.bytes(), 1000 * per_step);
    const int kept = static_cast<int>(history.steps());
    EXPECT_LE(kept, 1000);
    EXPECT_GT(kept, 900);
    // A cell is painted again every lcm(42, 768) paints.
    constexpr int REPEAT = 5376;
    for (int k = PAINTS - 1; k >= PAINTS - kept; --k) {
        const uint16_t address =
            static_cast<uint16_t>(level_map_address(*image, k % LEVELS_48K) + cell_of(k));
        ASSERT_EQ(image->peek_byte(address), k % 255 + 1);
        ASSERT_TRUE(history.undo());
        ASSERT_EQ(image->peek_byte(address), (k - REPEAT) % 255 + 1) << k;
    }
    EXPECT_FALSE(history.undo()) << "the older steps are forgotten";
}

}  // namespace
