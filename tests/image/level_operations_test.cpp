// Level operations against the saved file: the expectation is built from the
// original file's bytes with this test's own table of where each level's map
// and record lie in a .sna, so that a fault in the editor's memory map cannot
// hide behind it. One undo must then give the original file back.
#include "image/level_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"

namespace {

// The .sna header takes 27 bytes, and the RAM from 0x4000 upwards follows it directly.
constexpr size_t SNA_RAM_OFFSET = 27;
constexpr size_t MAP_BYTES = 768;
constexpr size_t RECORD_BYTES = 8;

// Address 0x6101 lies at 27 + 0x2101 = 8476 in the file. Addresses below 0x4000 are not in the
// file and would wrap round in the unsigned subtraction.
size_t file_offset(uint32_t address) {
    return SNA_RAM_OFFSET + (address - 0x4000);
}

uint32_t map_in_file(bool is_16k, int level) {
    static const uint32_t MAPS_16K[4] = {0x72F7, 0x6FF7, 0x75F7, 0x78F7};
    return is_16k ? MAPS_16K[level] : 0x8000u + 768u * static_cast<uint32_t>(level);
}

using Level = std::vector<uint8_t>;  // map then record

// Joins the two places a level is kept in, its 768-byte map and its 8-byte record, into one block
// of 776 bytes, so that the cases can move a level as a whole.
Level level_of(const std::vector<uint8_t>& file, bool is_16k, int level) {
    const size_t map = file_offset(map_in_file(is_16k, level));
    const size_t record = file_offset(0x6FD7u + 8u * static_cast<uint32_t>(level));
    Level bytes(file.begin() + static_cast<long>(map),
                file.begin() + static_cast<long>(map + MAP_BYTES));
    bytes.insert(bytes.end(), file.begin() + static_cast<long>(record),
                 file.begin() + static_cast<long>(record + RECORD_BYTES));
    return bytes;
}

// The inverse of level_of: the first 768 bytes go to the map, the rest to the record. The block
// must have the full 776 bytes, and the file keeps its size.
void put_level(std::vector<uint8_t>& file, bool is_16k, int level, const Level& bytes) {
    const size_t map = file_offset(map_in_file(is_16k, level));
    const size_t record = file_offset(0x6FD7u + 8u * static_cast<uint32_t>(level));
    std::copy(bytes.begin(), bytes.begin() + MAP_BYTES, file.begin() + static_cast<long>(map));
    std::copy(bytes.begin() + MAP_BYTES, bytes.end(), file.begin() + static_cast<long>(record));
}

// Every level different in its map and in each of its record's words.
SnapshotBuilder distinct_levels(FixtureEngine engine) {
    SnapshotBuilder game(engine);
    const bool is_16k = engine == FixtureEngine::K16;
    const int levels = is_16k ? 4 : 42;
    for (int level = 0; level < levels; ++level) {
        for (int row = 0; row < 24; ++row)
            for (int column = 0; column < 32; ++column)
                game.cell(level, row, column,
                          static_cast<uint8_t>((row * 7 + column * 3 + level * 11) % 10));
        game.sprite_position(3, level, level % 20, (level * 5) % 30);
        game.sprite_position(1, level, (level + 3) % 20, 28);
        game.sprite_position(2, level, 21, (level * 3) % 30);
        // Runs from -200 for level 0 to 1153 for level 41, so no two levels share this word and
        // negative values are covered too.
        game.displacement(level, static_cast<int16_t>(level * 33 - 200));
    }
    // All 42 levels are filled although the game counts only 30, so the cases on levels 40 and 41
    // show that the operations reach past the count.
    if (!is_16k) game.level_count(30);
    return game;
}

// One change described twice: operation makes it through the editor's code, expect makes it on
// plain file bytes, with true passed for the 16K engine. The test compares the two results.
struct Case {
    const char* name;
    FixtureEngine engine;
    std::function<bool(SnapshotImage&)> operation;
    // The same change made on the file's bytes.
    std::function<void(std::vector<uint8_t>&, bool)> expect;
};

// The levels in their new order: new level i is old level order[i].
void reorder(std::vector<uint8_t>& file, bool is_16k, const std::vector<int>& order) {
    // All levels are read before the first is written. For the order {1, 0, 2, 3}, writing level 0
    // destroys the old level 0 that level 1 still needs.
    std::vector<Level> old;
    for (size_t i = 0; i < order.size(); ++i) old.push_back(level_of(file, is_16k, int(i)));
    for (size_t i = 0; i < order.size(); ++i)
        put_level(file, is_16k, int(i), old[size_t(order[i])]);
}

std::vector<int> identity(bool is_16k) {
    std::vector<int> order(is_16k ? 4 : 42);
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    return order;
}

Level cleared_level() {
    Level bytes(MAP_BYTES + RECORD_BYTES, 0);
    // displacement 0; bell row 0 column 15; keeper row 22 column 30; morris row 22 column 0.
    const uint16_t bell = 15, keeper = 2 * 2048 + 6 * 32 + 30, morris = 2 * 2048 + 6 * 32;
    // The order of the words in the record, each stored low byte first below. The keeper's is 4096
    // + 192 + 30 = 4318 = 0x10DE, so the bytes are DE 10.
    const uint16_t words[4] = {0, bell, keeper, morris};
    for (size_t w = 0; w < 4; ++w) {
        bytes[MAP_BYTES + 2 * w] = uint8_t(words[w] & 0xFF);
        bytes[MAP_BYTES + 2 * w + 1] = uint8_t(words[w] >> 8);
    }
    return bytes;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"swap 16K 0 and 1 (maps out of order in memory)", FixtureEngine::K16,
         [](SnapshotImage& i) { return swap_levels(i, 0, 1); },
         [](std::vector<uint8_t>& f, bool k) {
             reorder(f, k, {1, 0, 2, 3});
         }},
        {"swap 48K first and last", FixtureEngine::K48,
         [](SnapshotImage& i) { return swap_levels(i, 0, 41); },
         [](std::vector<uint8_t>& f, bool k) {
             std::vector<int> order = identity(k);
             std::swap(order[0], order[41]);
             reorder(f, k, order);
         }},
        {"move 16K 0 to 3", FixtureEngine::K16,
         [](SnapshotImage& i) { return move_level(i, 0, 3); },
         [](std::vector<uint8_t>& f, bool k) {
             // Levels 1 to 3 each move down one place to fill the gap, and old level 0 comes last.
             reorder(f, k, {1, 2, 3, 0});
         }},
        {"move 16K 3 to 1", FixtureEngine::K16,
         [](SnapshotImage& i) { return move_level(i, 3, 1); },
         [](std::vector<uint8_t>& f, bool k) {
             // Old level 3 lands at 1, and old levels 1 and 2 move up one place.
             reorder(f, k, {0, 3, 1, 2});
         }},
        {"move 48K 40 to 2", FixtureEngine::K48,
         [](SnapshotImage& i) { return move_level(i, 40, 2); },
         [](std::vector<uint8_t>& f, bool k) {
             std::vector<int> order = identity(k);
             // Rotating the range 2 to 40 so that 40 comes first puts it at 2 and moves 2 to 39 up
             // by one.
             std::rotate(order.begin() + 2, order.begin() + 40, order.begin() + 41);
             reorder(f, k, order);
         }},
        {"move 48K 5 to 12", FixtureEngine::K48,
         [](SnapshotImage& i) { return move_level(i, 5, 12); },
         [](std::vector<uint8_t>& f, bool k) {
             std::vector<int> order = identity(k);
             // The opposite direction: 6 comes to the front of the range 5 to 12, so 6 to 12 move
             // down by one and 5 ends at 12.
             std::rotate(order.begin() + 5, order.begin() + 6, order.begin() + 13);
             reorder(f, k, order);
         }},
        {"copy 16K 1 over 2", FixtureEngine::K16,
         [](SnapshotImage& i) { return copy_level(i, 1, 2); },
         [](std::vector<uint8_t>& f, bool k) { put_level(f, k, 2, level_of(f, k, 1)); }},
        {"copy 48K 41 over 7", FixtureEngine::K48,
         [](SnapshotImage& i) { return copy_level(i, 41, 7); },
         [](std::vector<uint8_t>& f, bool k) { put_level(f, k, 7, level_of(f, k, 41)); }},
        {"clear 16K 0", FixtureEngine::K16, [](SnapshotImage& i) { return clear_level(i, 0); },
         [](std::vector<uint8_t>& f, bool k) { put_level(f, k, 0, cleared_level()); }},
        {"clear 48K 41", FixtureEngine::K48, [](SnapshotImage& i) { return clear_level(i, 41); },
         [](std::vector<uint8_t>& f, bool k) { put_level(f, k, 41, cleared_level()); }},
        {"last played 48K 5", FixtureEngine::K48,
         [](SnapshotImage& i) { return make_last_played(i, 5); },
         [](std::vector<uint8_t>& f, bool) {
             // Levels are numbered from 0 but the game stores a count, so playing up to level 5 is
             // stored as 6, in both places.
             f[file_offset(0x6101)] = 6;
             f[file_offset(0x60EE)] = 6;
         }},
    };
    return table;
}

class LevelOperations : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir();
        path = dir + "/game.sna";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Writes a game of distinct levels to path and opens it in a new image, so nothing carries
    // over from the case before. False means that the write or the load failed.
    bool load(FixtureEngine engine) {
        image = std::make_unique<SnapshotImage>();
        image->set_path(path);
        if (!distinct_levels(engine).write(path) || !image->load()) return false;
        // The history must start empty, or the check that nothing is left after one undo would see
        // older steps.
        image->history().clear();
        image->history().note_saved();
        return true;
    }
    std::string dir, path;
    std::unique_ptr<SnapshotImage> image;
};

TEST_F(LevelOperations, SavedBytesMatchTheMemoryMapAndOneUndoRestoresTheFile) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(c.engine));
        // The expectation starts from the bytes on disk and never passes through the image, which
        // keeps it independent of the code under test.
        const std::vector<uint8_t> original = read_file(path);
        std::vector<uint8_t> expected = original;
        c.expect(expected, c.engine == FixtureEngine::K16);
        // If both were equal, an operation that does nothing would pass.
        ASSERT_NE(expected, original) << "the case must change something";

        ASSERT_TRUE(c.operation(*image));
        // Ends the step that gathered the operation's writes; true means that there were some. The
        // undo below must take all of them back at once, even though the file has been saved in
        // between.
        ASSERT_TRUE(image->history().close_step());
        ASSERT_TRUE(image->save());
        EXPECT_EQ(read_file(path), expected);

        ASSERT_TRUE(image->history().undo());
        EXPECT_FALSE(image->history().can_undo()) << "the operation is one step";
        ASSERT_TRUE(image->save());
        EXPECT_EQ(read_file(path), original);
    }
}

TEST_F(LevelOperations, OutOfRangeAndNoOpRequestsChangeNothing) {
    ASSERT_TRUE(load(FixtureEngine::K16));
    SnapshotImage& i = *image;
    EXPECT_FALSE(swap_levels(i, 0, 4)) << "the 16K engine has levels 0-3";
    EXPECT_FALSE(move_level(i, -1, 2));
    EXPECT_FALSE(copy_level(i, 3, 42));
    EXPECT_FALSE(clear_level(i, 4));
    EXPECT_FALSE(make_last_played(i, 4));
    EXPECT_TRUE(make_last_played(i, 2)) << "a level of the game, though 16K plays all four";
    // A level moved, copied or swapped onto itself is a success, unlike a level out of range, but
    // must not write, or the history would gain an empty step.
    EXPECT_TRUE(move_level(i, 2, 2));
    EXPECT_TRUE(copy_level(i, 1, 1));
    EXPECT_TRUE(swap_levels(i, 3, 3));
    EXPECT_FALSE(i.history().close_step()) << "nothing was written";
}

TEST_F(LevelOperations, EmptinessIsAnAllZeroMap) {
    ASSERT_TRUE(load(FixtureEngine::K48));
    SnapshotImage& i = *image;
    EXPECT_FALSE(level_is_empty(i, 3));
    // Clearing leaves nonzero sprite positions in the level's record, so emptiness has to be
    // judged by the map alone.
    ASSERT_TRUE(clear_level(i, 3));
    EXPECT_TRUE(level_is_empty(i, 3));
    // The last byte of level 3's map, 0x8000 + 2304 + 767 = 0x8BFF.
    i.poke_byte(static_cast<uint16_t>(0x8000 + 3 * 768 + 767), 1);
    EXPECT_FALSE(level_is_empty(i, 3)) << "the last cell counts too";
}

}  // namespace
