// The 16K-to-48K upgrade, byte by byte: what moves where, what is added, and
// that nothing else in the game's memory changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "image/engine_upgrade.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"

namespace {

// A different-looking byte at every address, so that a block copied from the
// wrong source or to the wrong place cannot match by accident.
uint8_t scrambled(uint32_t address) {
    return uint8_t((address * 2654435761u) >> 24);
}

// A 16K engine image with every RAM byte set, then loaded into an image.
void load_scrambled_16k_image(SnapshotImage& image) {
    SnapshotBuilder builder(FixtureEngine::K16);
    for (uint32_t a = 0x4000; a <= 0xFFFF; ++a) builder.byte(uint16_t(a), scrambled(a));
    builder.byte(0x6100, 0xE6);
    builder.word(0x6BB5, 0x7BF7);
    builder.poke_into_image(image);
}

std::vector<uint8_t> ram(const SnapshotImage& image) {
    std::vector<uint8_t> bytes(0x10000, 0);
    for (uint32_t a = 0x4000; a <= 0xFFFF; ++a) bytes[a] = image.peek_byte(uint16_t(a));
    return bytes;
}

// Cell types 10 to 18, as published for the 48K engine.
const uint8_t EXPECTED_EXTRA_TILES[72] = {
    0x66, 0xE7, 0xE7, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xE7, 0xE7,
    0x66, 0x66, 0xE6, 0xE6, 0x06, 0x06, 0xE6, 0xE6, 0x66, 0x66, 0x67, 0x67, 0x60, 0x60, 0x67,
    0x67, 0x66, 0x66, 0xE7, 0xE7, 0x00, 0x00, 0xE7, 0xE7, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66,
    0x7E, 0x7E, 0x00, 0x00, 0x7E, 0x7E, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00, 0xFE, 0xFE, 0x06,
    0x06, 0xFE, 0xFE, 0x00, 0x00, 0x7F, 0x7F, 0x60, 0x60, 0x7F, 0x7F, 0x00,
};

const uint8_t EXPECTED_PATCH[33] = {
    0xFE, 0x2A, 0x38, 0x01, 0xAF, 0x32, 0x63, 0x7C, 0x6F, 0x26, 0x00,
    0x29, 0x29, 0x29, 0x11, 0xD7, 0x6F, 0x19, 0xCD, 0x9E, 0x6A, 0x57,
    0x1E, 0x00, 0x21, 0x00, 0x80, 0x19, 0x19, 0x19, 0xC3, 0x40, 0x61,
};

class EngineUpgrade : public ::testing::Test {
protected:
    void SetUp() override {
        load_scrambled_16k_image(image);
        before = ram(image);
        upgrade_engine(image);
        after = ram(image);
    }

    // Expects `count` bytes at `destination` to equal the old bytes at
    // `source`, and marks them as written by the upgrade.
    void expect_moved(uint16_t destination, uint16_t source, uint16_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            ASSERT_EQ(after[destination + i], before[source + i])
                << std::hex << "at 0x" << destination + i << " from 0x" << source + i;
            written.insert(destination + i);
        }
    }

    void expect_bytes(uint16_t destination, const uint8_t* bytes, uint16_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            ASSERT_EQ(after[destination + i], bytes[i]) << std::hex << "at 0x" << destination + i;
            written.insert(destination + i);
        }
    }

    std::unique_ptr<SnapshotImage> owner = std::make_unique<SnapshotImage>();
    SnapshotImage& image = *owner;
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;
    std::set<uint32_t> written;
};

TEST_F(EngineUpgrade, WritesEveryStepAndNothingElse) {
    expect_moved(0x8000, 0x72F7, 768);  // level 0
    expect_moved(0x8300, 0x6FF7, 768);  // level 1, although its old place then takes the tiles
    expect_moved(0x8600, 0x75F7, 768);  // level 2
    expect_moved(0x8900, 0x78F7, 768);  // level 3
    expect_moved(0x7127, 0x7BF7, 80);   // tiles of cell types 0-9
    expect_bytes(0x7177, EXPECTED_EXTRA_TILES, 72);
    expect_bytes(0x6100, EXPECTED_PATCH, 33);
    const uint8_t tile_pointer[2] = {0x27, 0x71};
    expect_bytes(0x6BB5, tile_pointer, 2);
    const uint8_t compare[3] = {0xFE, 0x2A, 0x38};
    expect_bytes(0x60ED, compare, 3);

    for (uint32_t a = 0x4000; a <= 0xFFFF; ++a) {
        if (written.count(a) == 0) {
            ASSERT_EQ(after[a], before[a]) << std::hex << "changed at 0x" << a;
        }
    }
}

TEST_F(EngineUpgrade, TheImageThenAnswersAsA48kEngine) {
    EXPECT_FALSE(is_16k_engine(image));
    EXPECT_EQ(max_level_count(image), 42);
    EXPECT_EQ(level_count(image), 42);
    EXPECT_EQ(tile_graphics_address(image), 0x7127);
    EXPECT_EQ(level_map_address(image, 1), 0x8300);
    EXPECT_EQ(image.peek_byte(uint16_t(level_map_address(image, 1) + 767)), before[0x6FF7 + 767]);
}

TEST(ImageCopies, StopAtTheEndOfMemoryWithoutWritingOutside) {
    const auto owner = std::make_unique<SnapshotImage>();
    SnapshotImage& image = *owner;
    load_scrambled_16k_image(image);
    const uint8_t first_ram_byte = image.peek_byte(0x4000);
    const uint8_t data[4] = {1, 2, 3, 4};
    copy_into_image(image, 0xFFFE, data, 4);  // the last two bytes wrap into the ROM
    EXPECT_EQ(image.peek_byte(0xFFFE), 1);
    EXPECT_EQ(image.peek_byte(0xFFFF), 2);
    EXPECT_EQ(image.peek_byte(0x4000), first_ram_byte);

    move_within_image(image, 0x5000, 0xFFFE, 4);  // reads past the end come from the ROM
    EXPECT_EQ(image.peek_byte(0x5000), 1);
    EXPECT_EQ(image.peek_byte(0x5001), 2);
    EXPECT_EQ(image.peek_byte(0x5002), 0xFF);
    EXPECT_EQ(image.peek_byte(0x5003), 0xFF);
}

TEST(ImageCopies, CopyExactlyTheCountGiven) {
    const auto owner = std::make_unique<SnapshotImage>();
    SnapshotImage& image = *owner;
    load_scrambled_16k_image(image);
    const uint8_t guard_before = image.peek_byte(0x9FFF);
    const uint8_t guard_after = image.peek_byte(0xA003);
    move_within_image(image, 0xA000, 0x5000, 3);
    EXPECT_EQ(image.peek_byte(0xA000), scrambled(0x5000));
    EXPECT_EQ(image.peek_byte(0xA002), scrambled(0x5002));
    EXPECT_EQ(image.peek_byte(0x9FFF), guard_before);
    EXPECT_EQ(image.peek_byte(0xA003), guard_after);
    copy_into_image(image, 0xA000, nullptr, 0);
    EXPECT_EQ(image.peek_byte(0xA000), scrambled(0x5000));
}

}  // namespace
