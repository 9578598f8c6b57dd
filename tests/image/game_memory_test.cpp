/*
 * Checks the functions that turn levels, positions and tiles of the game into addresses in a
 * SnapshotImage, for both the 16K and the 48K engine. A test has a SnapshotBuilder poke a fixture
 * into an image, calls the functions and compares the results with addresses and bytes written out
 * here. The engine kind is read from the poked memory, so the fixture must be in place before
 * anything is asked. The last test walks the demo snapshot through the same functions and judges
 * its contents instead.
 */
#include <gtest/gtest.h>

#include <memory>

#include "fixtures/snapshot_builder.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"

namespace {

TEST(GameMemory, EngineKindDecidesLevelsAndMaps) {
    const auto owner = std::make_unique<SnapshotImage>();
    SnapshotImage& image = *owner;
    SnapshotBuilder(FixtureEngine::K16).byte(0x6101, 9).poke_into_image(image);
    EXPECT_TRUE(is_16k_engine(image));
    EXPECT_EQ(max_level_count(image), 4);
    EXPECT_EQ(level_count(image), 4);  // whatever 0x6101 holds
    EXPECT_EQ(offered_cell_types(image), 10);
    // The 16K maps do not lie in level order: level 1 comes first at 0x6FF7, level 0 follows 768
    // bytes later at 0x72F7, then levels 2 and 3.
    const uint16_t maps_16k[] = {0x72F7, 0x6FF7, 0x75F7, 0x78F7};
    for (int l = 0; l < 4; ++l) EXPECT_EQ(level_map_address(image, l), maps_16k[l]) << l;
    EXPECT_EQ(level_map_address(image, 4), 0x8000);

    SnapshotBuilder(FixtureEngine::K48).level_count(7).poke_into_image(image);
    EXPECT_FALSE(is_16k_engine(image));
    EXPECT_EQ(max_level_count(image), 42);
    EXPECT_EQ(level_count(image), 7);
    EXPECT_EQ(offered_cell_types(image), 256);
    EXPECT_EQ(level_map_address(image, 0), 0x8000);
    // 0x8000 + 768 * 41 = 0xFB00, the last of the 42 maps.
    EXPECT_EQ(level_map_address(image, 41), 0xFB00);
}

TEST(GameMemory, SetLastLevelWritesBothCopiesOnlyOn48K) {
    const auto owner = std::make_unique<SnapshotImage>();
    SnapshotImage& image = *owner;
    SnapshotBuilder(FixtureEngine::K48).poke_into_image(image);
    set_last_level(image, 5);
    EXPECT_EQ(image.peek_byte(0x6101), 5);
    EXPECT_EQ(image.peek_byte(0x60EE), 5);
    set_last_level(image, 0x105);  // only the low byte is stored
    EXPECT_EQ(image.peek_byte(0x6101), 5);

    SnapshotBuilder k16(FixtureEngine::K16);
    k16.poke_into_image(image);
    set_last_level(image, 2);
    // The counter is wider than an address, since a 16-bit one would wrap from 0xFFFF to 0 and
    // never end the loop.
    for (uint32_t a = 0x4000; a <= 0xFFFF; ++a)
        ASSERT_EQ(image.peek_byte(static_cast<uint16_t>(a)), k16.at(static_cast<uint16_t>(a))) << a;
}

TEST(GameMemory, ScreenOffsetsBothWays) {
    struct Case {
        int16_t row, column, offset;
    };
    // Offsets follow the screen's thirds, eight rows each and 2048 apart: row 10, column 5 is 1 *
    // 2048 + 2 * 32 + 5 = 2117. Hence the jump from 255 at the end of row 7 to 2048 at the start
    // of row 8.
    const Case cases[] = {{0, 0, 0}, {10, 5, 2117}, {23, 31, 4351}, {7, 31, 255}, {8, 0, 2048}};
    for (const Case& c : cases) {
        EXPECT_EQ(to_screen_offset(c.column, c.row), c.offset);
        // Starting from 99, an output left unwritten fails the comparison.
        int16_t row = 99, column = 99;
        from_screen_offset(c.offset, &row, &column);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
    // Negative values decode with truncating division, nothing clamped.
    int16_t row, column;
    from_screen_offset(static_cast<int16_t>(0xFFFF), &row, &column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(to_screen_offset(-1, -1), -33);
}

TEST(GameMemory, LevelRecordsCellsAndTiles) {
    const auto owner = std::make_unique<SnapshotImage>();
    SnapshotImage& image = *owner;
    SnapshotBuilder(FixtureEngine::K48).poke_into_image(image);
    set_level_position(image, SLOT_MORRIS, 2, 10, 5);
    // The stored word is 2117 = 0x0845, low byte first, in the last of the record's four words:
    // 0x6FD7 + 8 * 2 + 6 = 0x6FED.
    EXPECT_EQ(image.peek_byte(0x6FED), 0x45);
    EXPECT_EQ(image.peek_byte(0x6FEE), 0x08);
    int16_t row = 0, column = 0;
    get_level_position(image, SLOT_MORRIS, 2, &row, &column);
    EXPECT_EQ(row, 10);
    EXPECT_EQ(column, 5);

    set_level_word(image, SLOT_DISPLACEMENT, 41, 0xBEEF);
    EXPECT_EQ(image.peek_word(0x6FD7 + 8 * 41), 0xBEEF);
    EXPECT_EQ(get_level_word(image, SLOT_DISPLACEMENT, 41), 0xBEEF);

    // The column is passed before the row; 31, 23 is the last cell of the map, and of 0x1FF only
    // 0xFF is kept.
    write_cell(image, 3, 31, 23, 0x1FF);
    EXPECT_EQ(image.peek_byte(0x8000 + 768 * 3 + 32 * 23 + 31), 0xFF);
    EXPECT_EQ(tile_graphics_address(image), 0x7127);
    EXPECT_EQ(static_cast<uint16_t>(tile_graphics_address(image) + 8 * 255), 0x791F);
}

}  // namespace

namespace {

// The demo snapshot read back through the game's memory map: a world a
// player could use, not just bytes in the right places.
TEST(DemoSnapshot, LevelsUseEveryCellTypeWithSpritesOnFreeCellsAndPairedTeleports) {
    const auto owner = std::make_unique<SnapshotImage>();
    SnapshotImage& image = *owner;
    demo_snapshot().poke_into_image(image);
    ASSERT_TRUE(is_16k_engine(image));
    constexpr uint8_t EMPTY = 0, PILL = 2, TELEPORT = 9;
    // Gives -1 outside the map, so a sprite or teleport target over the edge fails its check
    // instead of reading a neighbouring row or level.
    auto cell = [&image](int lvl, int row, int column) -> int {
        if (row < 0 || row > 23 || column < 0 || column > 31) return -1;
        return image.peek_byte(
            static_cast<uint16_t>(level_map_address(image, lvl) + 32 * row + column));
    };
    bool used[10] = {};
    for (int lvl = 0; lvl < max_level_count(image); ++lvl) {
        SCOPED_TRACE(lvl);
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 32; ++c) {
                const int type = cell(lvl, r, c);
                // Must stop the test here, because the type indexes the ten entries of used next.
                ASSERT_LT(type, 10) << r << "," << c;
                used[type] = true;
            }
        // Each sprite stands on four cells that are open floor or pills.
        for (int slot : {SLOT_BELL, SLOT_KEEPER, SLOT_MORRIS}) {
            int16_t row = 0, column = 0;
            get_level_position(image, slot, lvl, &row, &column);
            for (int dr = 0; dr < 2; ++dr)
                for (int dc = 0; dc < 2; ++dc) {
                    const int type = cell(lvl, row + dr, column + dc);
                    EXPECT_TRUE(type == EMPTY || type == PILL)
                        << "slot " << slot << " at " << row + dr << "," << column + dc << " is "
                        << type;
                }
        }
        // The displacement leads from the first teleport to another one,
        // one way or the other.
        int16_t first = -1;
        for (int r = 0; r < 24 && first < 0; ++r)
            for (int c = 0; c < 32 && first < 0; ++c)
                if (cell(lvl, r, c) == TELEPORT)
                    first = to_screen_offset(static_cast<int16_t>(c), static_cast<int16_t>(r));
        ASSERT_GE(first, 0);
        const int16_t d = static_cast<int16_t>(get_level_word(image, SLOT_DISPLACEMENT, lvl));
        // With a displacement of 0 the target would be the first teleport itself, and the pairing
        // check below would pass without a partner.
        ASSERT_NE(d, 0);
        bool paired = false;
        for (int16_t target : {static_cast<int16_t>(first + d), static_cast<int16_t>(first - d)}) {
            int16_t row = 0, column = 0;
            from_screen_offset(target, &row, &column);
            paired = paired || cell(lvl, row, column) == TELEPORT;
        }
        EXPECT_TRUE(paired);
    }
    for (int type = 0; type < 10; ++type) EXPECT_TRUE(used[type]) << type;
}

}  // namespace
