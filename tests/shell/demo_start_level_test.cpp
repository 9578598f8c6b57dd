// The play-test copy of the demo snapshot opens on the level the editor
// shows, while the image and its history stay as they were; a game without
// the demo program goes to the emulator unchanged.
#include "shell/demo_start_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "fixtures/demo_program_bytes.h"
#include "fixtures/snapshot_builder.h"
#include "image/edit_history.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"

namespace {

uint32_t file_offset(uint16_t address) {
    // A snapshot file is the header followed by RAM from RAM_START up, so RAM_START + 5 lies at
    // SNA_HEADER_SIZE + 5. The address must not be below RAM_START: the difference would be
    // negative and wrap to a huge offset.
    return SNA_HEADER_SIZE + (address - RAM_START);
}

class DemoStartLevel : public testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Puts the builder's memory into the image without a file. The pokes must leave no open step
    // and no undo entry, and the result must count as saved, or the history checks after a
    // play-test would report the loading instead.
    void load(const SnapshotBuilder& builder) {
        builder.poke_into_image(image_);
        image_.history().close_step();
        image_.history().clear();
        image_.history().note_saved();
    }

    std::string dir_;
    SnapshotImage image_;
};

TEST_F(DemoStartLevel, TheEditorFindsTheProgramWhereItsBytesPutIt) {
    EXPECT_EQ(DEMO_START_LEVEL_ADDRESS, DEMO_PROGRAM_START_LEVEL);
    const size_t at = DEMO_SIGNATURE_ADDRESS - DEMO_PROGRAM_ORIGIN;
    // Keeps the memcmp below inside the array; strlen leaves out the terminating zero, which
    // memory need not hold.
    ASSERT_LE(at + std::strlen(DEMO_SIGNATURE), sizeof DEMO_PROGRAM);
    EXPECT_EQ(std::memcmp(DEMO_PROGRAM + at, DEMO_SIGNATURE, std::strlen(DEMO_SIGNATURE)), 0);
    EXPECT_EQ(DEMO_PROGRAM[DEMO_PROGRAM_START_LEVEL - DEMO_PROGRAM_ORIGIN], 0)
        << "loaded on its own the demo starts at level 0";
}

TEST_F(DemoStartLevel, TheCopyOfTheDemoStartsAtTheLevelShown) {
    load(demo_snapshot());
    ASSERT_TRUE(holds_demo_program(image_));
    const std::vector<uint8_t> image = image_.encode();
    for (int shown : {3, 0}) {
        SCOPED_TRACE(shown);
        // Starts from the untouched encoding on each pass, so exactly one byte may differ from it.
        std::vector<uint8_t> expected = image;
        expected[file_offset(DEMO_START_LEVEL_ADDRESS)] = static_cast<uint8_t>(shown);
        EXPECT_EQ(play_test_copy_bytes(image_, shown), expected);
    }
    EXPECT_EQ(image_.encode(), image);
    EXPECT_TRUE(image_.history().matches_saved());
    // Closing comes before can_undo(), so that an edit still pending would show up too.
    EXPECT_FALSE(image_.history().close_step()) << "the play-test left a step to undo";
    EXPECT_FALSE(image_.history().can_undo());
}

TEST_F(DemoStartLevel, AGameWithoutTheProgramGoesAsItIs) {
    SnapshotBuilder game(FixtureEngine::K48);
    // One byte short of the signature.
    for (size_t i = 0; i + 1 < std::strlen(DEMO_SIGNATURE); ++i)
        game.byte(static_cast<uint16_t>(DEMO_SIGNATURE_ADDRESS + i),
                  static_cast<uint8_t>(DEMO_SIGNATURE[i]));
    load(game);
    EXPECT_FALSE(holds_demo_program(image_));
    const std::vector<uint8_t> written = play_test_copy_bytes(image_, 7);
    EXPECT_EQ(written, image_.encode());
    // The copy's memory is the game's (the header is the editor's own).
    ASSERT_EQ(written.size(), game.bytes().size());
    // This form of std::equal reads as many bytes from the second range as the first one has, so
    // the sizes must have matched by here.
    EXPECT_TRUE(std::equal(written.begin() + SNA_HEADER_SIZE, written.end(),
                           game.bytes().begin() + SNA_HEADER_SIZE));
}

}  // namespace
