// The partial text import: a text of some sections changes those and no
// other byte, a level section goes under another number when asked, and
// every fault names its line and leaves the image as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "exchange/game_text.h"
#include "image/snapshot_image.h"

namespace {

using Lines = std::vector<std::string>;

// Imports section texts into in-memory images and compares the complete RAM with an expected
// image, so a byte changed outside the named sections fails the test. Texts come from
// export_level_text or are written by hand, and import() always asks for a partial import; an
// as_level of -1 keeps the level number in the text. The fault test edits an exported text line by
// line, then checks the message, its line number and that the RAM is unchanged.
bool import(SnapshotImage& image, const std::string& text, std::string& error, int as_level = -1) {
    TextImportOptions options;
    options.partial = true;
    options.as_level = as_level;
    return import_game_text(image, text, "part.txt", error, nullptr, options);
}

TEST(PartialImport, ALevelGoesUnderAnotherNumberAndNothingElseChanges) {
    const SnapshotBuilder game = varied_48k_snapshot();
    const auto image = game.image();
    // Level 2 has a teleport with its displacement given as steps; level 7
    // has none, so the steps must be counted on the map being written.
    const std::string text = export_level_text(*image, 2);
    std::string error;
    ASSERT_TRUE(import(*image, text, error, 7)) << error;
    // The arguments are the game to change, the game the level comes from, its number there and
    // its new number.
    EXPECT_EQ(image_ram(*image), with_level_of(game, game, 2, 7).ram());

    // The same text without renumbering changes nothing: level 2 is as it was.
    ASSERT_TRUE(import(*image, text, error)) << error;
    // Level 7 still holds the copy from the first import, so the expected RAM is the same as
    // before.
    EXPECT_EQ(image_ram(*image), with_level_of(game, game, 2, 7).ram());
}

TEST(PartialImport, A48kLevelFitsA16kGameWhenItsCellsDo) {
    SnapshotBuilder source(FixtureEngine::K48);
    // The types run 0 to 9 and start again, so column 31 gets type 1; all of them are within the
    // 16K engine's 00-09.
    for (int column = 0; column < 32; ++column) source.cell(30, 11, column, uint8_t(column % 10));
    source.sprite_position(3, 30, 4, 5).sprite_position(1, 30, 6, 7).displacement(30, 99);
    const std::string text = export_level_text(*source.image(), 30);

    const SnapshotBuilder target = demo_snapshot();
    const auto image = target.image();
    std::string error;
    // Level 30 is beyond the 16K engine's levels 0-3, so the text can only go in under another
    // number.
    ASSERT_TRUE(import(*image, text, error, 1)) << error;
    EXPECT_EQ(image_ram(*image), with_level_of(target, source, 30, 1).ram())
        << "level 1 of the 16K engine is the map at 0x6FF7";
}

TEST(PartialImport, OtherSectionsAloneChangeOnlyTheirBytes) {
    const SnapshotBuilder game = varied_48k_snapshot();
    const auto image = game.image();
    const std::string text =
        "mmedit-text 1\nlevels 9\ntile 05\n########\n#......#\n#......#\n#......#\n"
        "#......#\n#......#\n#......#\n########\n";
    std::string error;
    ASSERT_TRUE(import(*image, text, error)) << error;
    SnapshotBuilder expected = game;
    // Each tile row is one byte with the leftmost pixel as the highest bit: "########" is 0xFF and
    // "#......#" is 0x81.
    expected.level_count(9).tile(5, {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF});
    EXPECT_EQ(image_ram(*image), expected.ram());
}

// One way to spoil a good text. on_16k chooses the image it is imported into, and message is what
// follows the "part.txt:LINE: " prefix.
struct Fault {
    const char* name;
    bool on_16k;
    int as_level;
    std::function<size_t(Lines&)> edit;  // returns the line the error names
    std::string message;
};

// Returns an index from 0, so the edits add 1 to get the line number. A missing line is reported
// with EXPECT_LT, since the ASSERT macros cannot be used in a function that returns a value.
size_t index_of(const Lines& lines, const std::string& line) {
    const size_t at = find_line(lines, line);
    EXPECT_LT(at, lines.size()) << line;
    return at;
}

TEST(PartialImport, EveryFaultNamesItsLineAndChangesNothing) {
    // Each edits the export of level 2 of the varied 48K game (lines from 1).
    const std::vector<Fault> faults = {
        {"two level sections under one number", false, 5,
         [](Lines& l) {
             // The section is copied first because growing l would invalidate iterators into it.
             // The copy ends the text, so its header is at l.size() - level.size(); it is renamed
             // to level 3 so that the two sections clash only through as_level.
             const Lines level(l.begin() + long(index_of(l, "level 2")), l.end());
             l.push_back("");
             l.insert(l.end(), level.begin(), level.end());
             l[l.size() - level.size()] = "level 3";
             return l.size() - level.size() + 1;
         },
         "a second level section; importing as level 5 takes one (the first is on line 9)"},
        {"no level section to renumber", false, 5,
         [](Lines& l) {
             l.resize(index_of(l, "level 2"));
             return l.size();
         },
         "no level section to import as level 5"},
        {"a level section without its map", false, -1,
         [](Lines& l) {
             l.resize(index_of(l, "map"));
             return index_of(l, "level 2") + 1;
         },
         "level 2 has no map"},
        {"a map row short", false, 7,
         [](Lines& l) {
             // Skips the "map" line and the line of column numbers under it, then ten rows, to
             // reach row 10.
             const size_t row = index_of(l, "map") + 2 + 10;
             // Cell c starts at character 2 + 3 * c, so 32 cells end at 97, where the trailing
             // comment begins. Cutting at 94 removes the comment and the last cell with its space,
             // leaving 31.
             l[row] = l[row].substr(0, l[row].find("  #") - 3);
             return row + 1;
         },
         "row 10 of the map of level 2 (as level 7) has 31 cells, 32 expected"},
        {"a level the engine lacks, not renumbered", true, -1,
         [](Lines& l) {
             const size_t at = index_of(l, "level 2");
             l[at] = "level 4";
             return at + 1;
         },
         "level 4: the 16K engine has levels 0-3"},
        {"a cell type the 16K engine lacks", true, 1,
         [](Lines& l) {
             // Level 3's first cell is of type 0a.
             const Lines other = split_lines(export_level_text(*varied_48k_snapshot().image(), 3));
             // Replaces all of row 0, so the row keeps its 32 cells and only a type is wrong. Row
             // 0 is at index map + 2, which is line map + 3.
             const size_t map = index_of(l, "map");
             l[map + 2] = other[index_of(other, "map") + 2];
             return map + 3;
         },
         "cell type 0a (row 0, column 0) is beyond the 16K engine's cell types 00-09"},
        {"a level count the 16K engine cannot play", true, 1,
         [](Lines& l) {
             l.insert(l.begin() + 5, "levels 5");
             return size_t(6);
         },
         "the 16K engine always plays 4 levels"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        Lines lines = split_lines(export_level_text(*varied_48k_snapshot().image(), 2));
        // The edit has to run before join_lines below, and the line it returns counts in the
        // edited text.
        const size_t line = f.edit(lines);
        const auto image = (f.on_16k ? demo_snapshot() : varied_48k_snapshot()).image();
        const std::vector<uint8_t> before = image_ram(*image);
        std::string error;
        EXPECT_FALSE(import(*image, join_lines(lines), error, f.as_level));
        // For the level without its map, the header at index 8 gives "part.txt:9: level 2 has no
        // map".
        EXPECT_EQ(error, "part.txt:" + std::to_string(line) + ": " + f.message);
        EXPECT_EQ(image_ram(*image), before);
    }
}

}  // namespace
