// Whether an image looks like the game: the demo in both engines and in
// every container does; damaged level data does not change that; the real
// snapshots of other programs and random bytes do not, each with a reason.
#include "image/game_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fixtures/converted_snapshots.h"
#include "fixtures/snapshot_builder.h"
#include "image/engine_upgrade.h"
#include "image/snapshot_detect.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"

namespace {

// Feeds the check straight from the builder's memory by address, so these cases involve no
// container or decoder.
GameCheck check_of(const SnapshotBuilder& game) {
    return check_looks_like_the_game([&game](uint16_t address) { return game.at(address); });
}

// A snapshot that will not decode fails the test here with the decoder's reason, but the check
// still runs on whatever was decoded, as a function returning a value cannot use ASSERT.
GameCheck check_of_file(const std::vector<uint8_t>& bytes, const char* name) {
    DecodedSnapshot decoded;
    std::string why;
    EXPECT_TRUE(decode_snapshot_any(bytes, name, decoded, why)) << name << ": " << why;
    return check_looks_like_the_game(decoded);
}

TEST(GameCheck, TheGameInEitherEngineAndEveryContainerPasses) {
    const std::vector<uint8_t> demo = demo_snapshot().bytes();
    for (const GameCheck& check :
         {check_of(demo_snapshot()), check_of(SnapshotBuilder(FixtureEngine::K16)),
          check_of(SnapshotBuilder(FixtureEngine::K48)), check_of_file(demo, "demo.sna"),
          check_of_file(z80_from_sna(demo, 1, true), "demo.z80"),
          check_of_file(z80_from_sna(demo, 3, false), "demo3.z80"),
          check_of_file(szx_from_sna(demo, true), "demo.szx")}) {
        EXPECT_TRUE(check.looks_like_the_game) << check.why;
        // A pass must leave the reason empty, just as a refusal must fill it.
        EXPECT_EQ(check.why, "");
    }
    // The demo after the engine upgrade, through the image itself.
    SnapshotImage image;
    demo_snapshot().poke_into_image(image);
    upgrade_engine(image);
    // Takes the overload that reads a loaded image, after the address reader and the decoded
    // snapshot used above.
    EXPECT_TRUE(check_looks_like_the_game(image).looks_like_the_game);
}

// Damaged levels are the user's to mend: they never make the question.
TEST(GameCheck, DamagedLevelDataStillLooksLikeTheGame) {
    // 42 is the most levels the 48K engine holds, so 43 is the first count too high; 0 and 255 are
    // the ends of the byte.
    for (const uint8_t count : {0, 1, 43, 255}) {
        SnapshotBuilder game(FixtureEngine::K48);
        game.level_count(count);
        EXPECT_TRUE(check_of(game).looks_like_the_game) << int(count);
    }
    SnapshotBuilder game = demo_snapshot();
    // The two words land at 0x6FD9 and 0x6FE5, away from the engine marks around 0x6100 and the
    // tile pointer at 0x6BB5 on which the refusals below rest.
    game.word(0x6FD7 + 2, 0xFFFF).word(0x6FD7 + 8 + 6, 0x8000).displacement(2, 0x7FFF);
    game.fill_map(1, 0xEE);
    EXPECT_TRUE(check_of(game).looks_like_the_game);
}

TEST(GameCheck, WhatDoesNotFitIsNamed) {
    struct Case {
        const char* name;
        SnapshotBuilder game;
        const char* why;
    };
    // Each case makes a single edit to a fixture that passes unedited, so the reason must name
    // that edit. The 48K tile pointer is tried on both sides of its upper bound: 0xF800 leaves
    // 0x800 bytes up to the end of memory, room for 256 tiles of 8 bytes, and passes, while 0xF801
    // is one byte too far.
    const Case cases[] = {
        {"no engine", SnapshotBuilder(FixtureEngine::K48).byte(0x6100, 0x3E),
         "the byte at 0x6100 (3e) is neither the 16K engine's mark (e6) nor the 48K engine's level "
         "compare (fe)"},
        {"no second compare", SnapshotBuilder(FixtureEngine::K48).byte(0x60EF, 0x30),
         "the bytes at 0x60ed (fe .. 30) are not the 48K engine's level compare and jump "
         "(fe nn 38)"},
        {"compares disagree", SnapshotBuilder(FixtureEngine::K48).byte(0x60EE, 7),
         "the two level compares disagree (42 at 0x6101, 7 at 0x60ee)"},
        {"16K tiles elsewhere", SnapshotBuilder(FixtureEngine::K16).word(0x6BB5, 0x7BF8),
         "the tile pointer at 0x6bb5 (0x7bf8) is not the 16K engine's (0x7bf7)"},
        {"48K tiles in the screen", SnapshotBuilder(FixtureEngine::K48).word(0x6BB5, 0x4800),
         "the tile pointer at 0x6bb5 (0x4800) leads outside the game's memory"},
        {"48K tiles past the end", SnapshotBuilder(FixtureEngine::K48).word(0x6BB5, 0xF801),
         "the tile pointer at 0x6bb5 (0xf801)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameCheck check = check_of(c.game);
        EXPECT_FALSE(check.looks_like_the_game);
        // Searching backwards from position 0 can match only at the start, so the expected text is
        // a prefix; the last case gives just the beginning of its message.
        EXPECT_EQ(check.why.rfind(c.why, 0), 0u) << check.why;
    }
    // The last place the tiles may start still passes.
    EXPECT_TRUE(
        check_of(SnapshotBuilder(FixtureEngine::K48).word(0x6BB5, 0xF800)).looks_like_the_game);
}

TEST(GameCheck, OtherProgramsSnapshotsAndRandomBytesDoNot) {
    size_t real = 0;
    for (const char* folder : {"real-sna", "real-z80"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(MMEDIT_FIXTURE_DIR) + "/" + folder)) {
            const std::string name = entry.path().string();
            // Notes kept beside the snapshots are not snapshots and would fail to decode.
            if (entry.path().extension() == ".md") continue;
            SCOPED_TRACE(name);
            const GameCheck check = check_of_file(read_file(name), name.c_str());
            EXPECT_FALSE(check.looks_like_the_game);
            EXPECT_FALSE(check.why.empty());
            ++real;
        }
    // Guards against folders that have lost their files, where the loop would pass having checked
    // too little. Adding a snapshot to either folder means raising this count.
    EXPECT_EQ(real, 11u);
    // With a fixed seed the generator gives the same sequence on every run, so a failing index can
    // be reproduced.
    std::mt19937 random(20);
    for (int i = 0; i < 2000; ++i) {
        // The size of a 48K .sna: a 27-byte header and 49152 bytes of RAM. The bytes must still
        // decode, as the helper expects that, so the refusal comes from the game check. Passing as
        // the 16K engine would take at least three exact bytes, a chance of one in 16,777,216 for
        // each image.
        std::vector<uint8_t> bytes(49179);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        const GameCheck check = check_of_file(bytes, "random.sna");
        EXPECT_FALSE(check.looks_like_the_game) << i;
    }
}

}  // namespace
