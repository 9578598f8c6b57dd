// The check: a clean game has no findings, and each fault made on purpose is
// found as exactly its own kind at its own level, on both engines.
#include "exchange/level_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"

namespace {

using Expected = std::vector<std::pair<int, FindingKind>>;

// Five played levels with walls and sprites apart; level 2 has two
// teleports that the displacement joins; levels 5-41 are empty maps.
SnapshotBuilder clean_48k() {
    SnapshotBuilder game(FixtureEngine::K48);
    game.level_count(5);
    for (int level = 0; level < 42; ++level) {
        if (level < 5)
            for (int column = 0; column < 32; ++column) game.cell(level, 12, column, 1);
        // The starts are set on all 42 levels, played or not. The case that raises the count to 43
        // turns levels 5 to 41 into played ones and expects no sprite finding there, so these must
        // be on the map and apart too.
        game.sprite_position(3, level, 2, 2);
        game.sprite_position(1, level, 2, 10);
        // A sprite covers two rows and two columns, so the keeper here takes rows 10-11 and
        // columns 20-21. One case moves Morris to (9, 19), where his lower right cell is (10, 20)
        // and the two meet in that cell.
        game.sprite_position(2, level, 10, 20);
    }
    // Cell type 9 is the teleport. The displacement set next needs one on its level, or the game
    // would have a finding.
    game.cell(2, 5, 5, 9).cell(2, 5, 6, 9).cell(2, 5, 20, 9);
    game.displacement(2, 15);  // from (5, 5) to (5, 20)
    return game;
}

// One cell at row 0, column 0 is enough for a level not to count as empty, and the sprites stand
// clear of it and of one another.
SnapshotBuilder clean_16k() {
    SnapshotBuilder game(FixtureEngine::K16);
    for (int level = 0; level < 4; ++level) {
        game.cell(level, 0, 0, 1);
        game.sprite_position(3, level, 20, 0);
        game.sprite_position(1, level, 0, 10);
        game.sprite_position(2, level, 20, 28);
    }
    return game;
}

// Reduces the findings to level and kind, in the order check_game gives them. Comparing the result
// with an Expected is therefore strict about order and duplicates; the wording is left to the text
// report test.
std::vector<std::pair<int, FindingKind>> found(const SnapshotImage& image) {
    std::vector<std::pair<int, FindingKind>> pairs;
    for (const CheckFinding& f : check_game(image)) pairs.emplace_back(f.level, f.kind);
    return pairs;
}

TEST(LevelCheck, CleanGamesHaveNoFindings) {
    for (const SnapshotBuilder& game : {clean_48k(), clean_16k()}) {
        const auto image = std::make_unique<SnapshotImage>();
        game.poke_into_image(*image);
        EXPECT_EQ(check_game(*image).size(), 0u) << check_report_text("game", check_game(*image));
    }
}

// expected is the full list of findings after break_it, so a fault that sets off a second kind as
// well fails its case.
struct Case {
    const char* name;
    bool is_16k;
    std::function<void(SnapshotBuilder&)> break_it;
    Expected expected;
};

TEST(LevelCheck, EachFaultIsFoundAsItsOwnKindAtItsLevel) {
    // Level -1 marks a finding about the game as a whole. With a count of 43 the list still ends
    // at level 41: the 37 empty maps from 5 to 41 now count as played and follow the finding about
    // the count.
    Expected count_43 = {{-1, FindingKind::LEVEL_COUNT_BEYOND_ENGINE}};
    for (int level = 5; level < 42; ++level)
        count_43.emplace_back(level, FindingKind::PLAYED_LEVEL_EMPTY);
    const std::vector<Case> cases = {
        {"morris off the map",
         false,
         [](SnapshotBuilder& g) { g.word(0x6FD7 + 8 * 1 + 6, 0xFFFF); },
         {{1, FindingKind::SPRITE_OFF_MAP}}},
        {"a word between character rows",
         false,
         [](SnapshotBuilder& g) { g.word(0x6FD7 + 8 * 4 + 2, 0x0100); },
         {{4, FindingKind::SPRITE_OFF_MAP}}},
        {"bell in the last row",
         false,
         [](SnapshotBuilder& g) { g.sprite_position(1, 0, 23, 4); },
         {{0, FindingKind::SPRITE_PAST_EDGE}}},
        {"keeper in the last column",
         false,
         [](SnapshotBuilder& g) { g.sprite_position(2, 3, 4, 31); },
         {{3, FindingKind::SPRITE_PAST_EDGE}}},
        {"morris and the keeper share a cell diagonally",
         false,
         [](SnapshotBuilder& g) { g.sprite_position(3, 4, 9, 19); },
         {{4, FindingKind::SPRITES_OVERLAP}}},
        {"all three on one cell",
         false,
         [](SnapshotBuilder& g) {
             // Morris already starts at (2, 2), so three sprites share the cell. Overlaps are
             // reported by pair, which makes three findings.
             g.sprite_position(1, 1, 2, 2);
             g.sprite_position(2, 1, 2, 2);
         },
         {{1, FindingKind::SPRITES_OVERLAP},
          {1, FindingKind::SPRITES_OVERLAP},
          {1, FindingKind::SPRITES_OVERLAP}}},
        {"a displacement without a teleport",
         false,
         [](SnapshotBuilder& g) { g.displacement(3, 15); },
         {{3, FindingKind::DISPLACEMENT_WITHOUT_TELEPORT}}},
        {"a teleport sent off the map both ways",
         false,
         [](SnapshotBuilder& g) {
             // The teleport has to be there, or the fault would be a displacement without one.
             // From cell 0, 0x2000 (8192) leads outside the 768 cells whether it is added or
             // subtracted.
             g.cell(0, 0, 0, 9);
             g.displacement(0, 0x2000);
         },
         {{0, FindingKind::TELEPORT_OFF_MAP}}},
        {"a played level emptied",
         false,
         [](SnapshotBuilder& g) { g.fill_map(4, 0); },
         {{4, FindingKind::PLAYED_LEVEL_EMPTY}}},
        {"a level past the count with cells",
         false,
         [](SnapshotBuilder& g) { g.cell(7, 23, 31, 2); },
         {{7, FindingKind::UNPLAYED_LEVEL_EDITED}}},
        {"a level past the count keeps its odd record unjudged",
         false,
         [](SnapshotBuilder& g) { g.word(0x6FD7 + 8 * 9 + 6, 0xFFFF).displacement(9, 5); },
         {}},
        {"the count beyond 42", false, [](SnapshotBuilder& g) { g.level_count(43); }, count_43},
        {"the two copies of the count differ",
         false,
         [](SnapshotBuilder& g) { g.byte(0x60EE, 4); },
         {{-1, FindingKind::LEVEL_COUNT_COPIES_DIFFER}}},
        {"a count of 0",
         false,
         [](SnapshotBuilder& g) { g.level_count(0); },
         {{-1, FindingKind::LEVEL_COUNT_ZERO},
          {1, FindingKind::UNPLAYED_LEVEL_EDITED},
          {2, FindingKind::UNPLAYED_LEVEL_EDITED},
          {3, FindingKind::UNPLAYED_LEVEL_EDITED},
          {4, FindingKind::UNPLAYED_LEVEL_EDITED}}},
        {"16K: a sprite off the map and an empty level",
         true,
         [](SnapshotBuilder& g) {
             g.word(0x6FD7 + 8 * 3 + 2, 0x9000);
             // Level 1 is broken after level 3 but expected before it: the findings go by level,
             // not by the order of the changes.
             g.fill_map(1, 0);
         },
         {{1, FindingKind::PLAYED_LEVEL_EMPTY}, {3, FindingKind::SPRITE_OFF_MAP}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case keeps one fault from carrying over into the next.
        SnapshotBuilder game = c.is_16k ? clean_16k() : clean_48k();
        c.break_it(game);
        const auto image = std::make_unique<SnapshotImage>();
        game.poke_into_image(*image);
        EXPECT_EQ(found(*image), c.expected) << check_report_text("game", check_game(*image));
    }
}

TEST(LevelCheck, TheTextReportNamesTheFileTheCountAndEachLevel) {
    SnapshotBuilder game = clean_48k();
    // Changing 0x60EE alone leaves 5 at 0x6101. Level 4 has walls and is not reported as unplayed,
    // which shows that the check takes the count from 0x6101.
    game.word(0x6FD7 + 8 * 1 + 6, 0xFFFF).byte(0x60EE, 4);
    const auto image = std::make_unique<SnapshotImage>();
    game.poke_into_image(*image);
    EXPECT_EQ(check_report_text("pack.sna", check_game(*image)),
              "pack.sna: 2 findings\n"
              "game: the level count is 5 at 0x6101 but 4 at 0x60ee\n"
              "level 1: morris starts off the map (word 0xffff)\n");
}

}  // namespace
