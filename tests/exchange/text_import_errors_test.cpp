// Every way a text can be wrong ends the import with "NAME:LINE: what is
// wrong", naming the line where the fault shows, and leaves the image as it
// was. Each case edits a fresh export of the demo (16K) or of a 48K game.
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

// A case becomes a failure in two steps: edit spoils one spot of an otherwise valid export, then
// the test joins the line number it returns with message into the full expected error.
struct ErrorCase {
    std::string name;
    bool on_48k;
    // Edits the lines and returns the 1-based line the error must name.
    std::function<size_t(Lines&)> edit;
    // The text after "game.txt:LINE: ". Two cases leave it empty because their text depends on the
    // fixture or its path; cases() fills those in.
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

// Returns a 0-based index, so callers add 1 for the number an error names. A missing line is only
// recorded as a failure, since ASSERT_ macros cannot be used in a function that returns a value;
// the text looked up must therefore exist in the fixture's export.
size_t line_of(const Lines& lines, const std::string& text, size_t from = 0) {
    const size_t at = find_line(lines, text, from);
    EXPECT_LT(at, lines.size()) << "no line \"" << text << "\"";
    return at;
}
// Finds the level's heading first, then the first "map" line from there on, so another level's map
// is not picked. Row 0 stands two lines below "map": row 5 is at the index of "map" plus 7.
size_t map_row(const Lines& lines, int level, int row) {
    return line_of(lines, "map", line_of(lines, "level " + std::to_string(level))) + 2 +
           static_cast<size_t>(row);
}

class TextImportError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TextImportError, NamesTheLineAndChangesNothing) {
    const ErrorCase& c = GetParam();
    const auto image = std::make_unique<SnapshotImage>();
    (c.on_48k ? varied_48k_snapshot() : demo_snapshot()).poke_into_image(*image);
    // The text comes from the same image it is imported into, so the edit is the only thing that
    // can be wrong with it.
    Lines lines = split_lines(export_game_text(*image));
    const size_t line = c.edit(lines);
    // Taken before the import, so that the last check can show a refused text wrote nothing, not
    // even the parts ahead of the fault.
    const std::vector<uint8_t> before = image_file(*image);
    std::string error;
    EXPECT_FALSE(import_game_text(*image, join_lines(lines), "game.txt", error));
    // Comparing the whole string also demands that the edit causes exactly one report, with no
    // follow-on faults.
    EXPECT_EQ(error, "game.txt:" + std::to_string(line) + ": " + c.message);
    EXPECT_EQ(image_file(*image), before);
}

const ErrorCase CASES[] = {
    {"MapRowMissing", false,
     [](Lines& l) {
         // With row 5 gone the remaining 23 rows still look right one by one; the shortage shows
         // only at the next heading. That heading is looked up after the erase, when it has
         // already moved up a line.
         l.erase(l.begin() + static_cast<long>(map_row(l, 0, 5)));
         return line_of(l, "level 1") + 1;
     },
     "the map of level 0 has 23 rows, 24 expected"},
    {"MapRowTooMany", false,
     [](Lines& l) {
         const size_t last = map_row(l, 3, 23);
         // The copied row lies in the same vector, which insert by const reference has to cope
         // with. The copy lands at index last + 1, which is line last + 2.
         l.insert(l.begin() + static_cast<long>(last) + 1, l[last]);
         return last + 2;
     },
     "the map of level 3 has more rows than 24"},
    {"MapRowShort", false,
     [](Lines& l) {
         const size_t row = map_row(l, 1, 7);
         // A row is two characters, then 32 two-digit cells with one character between them, 97 in
         // all, and the five-character tail makes 102. Erasing 3 from 94 takes the separator and
         // both digits of column 31 and leaves the tail whole.
         l[row].erase(l[row].size() - 8, 3);  // the last cell, before "  # 7"
         return row + 1;
     },
     "row 7 of the map of level 1 has 31 cells, 32 expected"},
    {"CellNotHex", false,
     [](Lines& l) {
         const size_t row = map_row(l, 2, 3);
         // Cell c starts at 2 + 3 * c, here 14 for column 4. The first digit is valid, so the
         // second has to be checked too.
         l[row].replace(2 + 3 * 4, 2, "0g");
         return row + 1;
     },
     "\"0g\" (row 3, column 4) is not a cell type of two hex digits"},
    // Hex fields take digits alone: a sign would slip a value below the
    // field's range past the checks.
    {"CellNegative", false,
     [](Lines& l) {
         const size_t row = map_row(l, 0, 2);
         l[row].replace(2 + 3 * 6, 2, "-1");
         return row + 1;
     },
     "\"-1\" (row 2, column 6) is not a cell type of two hex digits"},
    {"CellNegativeDigit", true,
     [](Lines& l) {
         const size_t row = map_row(l, 3, 0);
         l[row].replace(2, 2, "-f");
         return row + 1;
     },
     "\"-f\" (row 0, column 0) is not a cell type of two hex digits"},
    {"TileNegative", false,
     [](Lines& l) {
         const size_t at = line_of(l, "tile 00");
         l[at] = "tile -1";
         return at + 1;
     },
     "a tile is named by its cell type in hex, not \"-1\""},
    {"SpriteWordNegative", false,
     [](Lines& l) {
         const size_t at = line_of(l, "keeper 5 6");
         // The sign follows the 0x prefix, so looking only at the first character of the value
         // would miss it.
         l[at] = "keeper word=0x-1";
         return at + 1;
     },
     "word= takes a hexadecimal word such as 0x0845"},
    {"DisplacementWordNegative", false,
     [](Lines& l) {
         const size_t at = line_of(l, "displacement dy=15 dx=-19 word=0x0fcd");
         l[at] = "displacement word=0x-1";
         return at + 1;
     },
     "word= takes one hexadecimal word such as 0x07a4"},
    {"TwoSigns", false,
     [](Lines& l) {
         const size_t at = line_of(l, "morris 20 2");
         // If one sign were taken off and the rest converted as a number, this would read as -5.
         // It is refused for its form, before any question of being off the map.
         l[at] = "morris +-5 2";
         return at + 1;
     },
     "expected \"morris ROW COLUMN\" with two numbers"},
    {"CellTypeBeyondTheEngine", false,
     [](Lines& l) {
         const size_t row = map_row(l, 0, 1);
         // Well-formed hex, so it passes the digit check and fails on the range: 0a is the first
         // value past 09.
         l[row].replace(2 + 3 * 1, 2, "0a");
         return row + 1;
     },
     "cell type 0a (row 1, column 1) is beyond the 16K engine's cell types 00-09"},
    {"SpriteOffTheMap", false,
     [](Lines& l) {
         const size_t at = line_of(l, "morris 20 2");
         l[at] = "morris 24 2";
         return at + 1;
     },
     "morris at row 24, column 2 is off the map (rows 0-23, columns 0-31)"},
    {"SpriteWordOffTheMap", false,
     [](Lines& l) {
         const size_t at = line_of(l, "keeper 5 6");
         // The digits are valid here and the position is not. The message quotes the word itself,
         // where the case above gives a row and column.
         l[at] = "keeper word=0x0100";
         return at + 1;
     },
     "keeper word=0x0100 is off the map; give a row (0-23) and a column (0-31)"},
    {"LevelTheEngineLacks", false,
     [](Lines& l) {
         const size_t at = line_of(l, "level 3");
         // Level 3 is now absent as well, but only the bad heading may be reported.
         l[at] = "level 4";
         return at + 1;
     },
     "level 4: the 16K engine has levels 0-3"},
    {"LevelTwice", false,
     [](Lines& l) {
         const size_t at = line_of(l, "level 3");
         l[at] = "level 2";
         return at + 1;
     },
     ""},  // message filled in below: it names the first line
    {"TileMissing", false,
     [](Lines& l) {
         const size_t at = line_of(l, "tile 05");
         // Removes ten lines: the one before the heading, the heading and its eight rows. No line
         // shows the fault, so the error names the last one, whose 1-based number is the size
         // after the erase.
         l.erase(l.begin() + static_cast<long>(at) - 1, l.begin() + static_cast<long>(at) + 9);
         return l.size();
     },
     "tile 05 is missing"},
    {"TitleMissing", false,
     [](Lines& l) {
         l.resize(line_of(l, "title"));
         return l.size();
     },
     "the title is missing"},
    {"SpriteLineMissing", false,
     [](Lines& l) {
         const size_t level = line_of(l, "level 1");
         // The search starts at the level's heading so that an equal line of an earlier level is
         // not taken. The heading stands above the erased line and keeps its number.
         l.erase(l.begin() + static_cast<long>(line_of(l, "morris 21 26", level)));
         return level + 1;
     },
     "level 1 has no morris line"},
    {"TileRowShort", false,
     [](Lines& l) {
         // Tile rows start right below the heading, unlike map rows, so row 3 is 4 lines down.
         const size_t row = line_of(l, "tile 03") + 4;
         l[row].pop_back();
         return row + 1;
     },
     "row 3 of tile 03 has 7 pixels, 8 expected"},
    {"TileRowMissing", false,
     [](Lines& l) {
         l.erase(l.begin() + static_cast<long>(line_of(l, "tile 03")) + 2);
         return line_of(l, "tile 04") + 1;
     },
     "tile 03 has 7 rows, 8 expected"},
    {"TitleRowBadCharacter", false,
     [](Lines& l) {
         const size_t row = line_of(l, "title") + 6;
         // Replacing a character keeps the row's width, so the fault is the character and not the
         // length.
         l[row][20] = 'x';
         return row + 1;
     },
     "row 5 of the title holds something other than # and ."},
    {"TitleRowMissingAtTheEnd", false,
     [](Lines& l) {
         l.pop_back();
         return l.size();
     },
     "the title has 19 rows, 20 expected"},
    {"EngineOfAnotherSnapshot", false,
     [](Lines& l) {
         const size_t at = line_of(l, "engine 16k");
         l[at] = "engine 48k";
         return at + 1;
     },
     ""},  // names the snapshot: filled in below
    {"NotAText", false,
     [](Lines& l) {
         l[0] = "engine 16k";
         return size_t{1};
     },
     "not an mmedit text: it must begin with \"mmedit-text 1\""},
    {"NewerVersion", false,
     [](Lines& l) {
         l[0] = "mmedit-text 2";
         return size_t{1};
     },
     "text format version 2; this mmedit reads version 1"},
    {"LevelCountOf16k", false,
     [](Lines& l) {
         const size_t at = line_of(l, "levels 4");
         l[at] = "levels 3";
         return at + 1;
     },
     "the 16K engine always plays 4 levels"},
    {"LevelCountBeyond42", true,
     [](Lines& l) {
         const size_t at = line_of(l, "levels 17");
         l[at] = "levels 43";
         return at + 1;
     },
     "the 48K engine plays 1 to 42 levels, not 43"},
    {"UnknownLine", false,
     [](Lines& l) {
         const size_t at = line_of(l, "level 2") + 1;
         l.insert(l.begin() + static_cast<long>(at), "door 3 4");
         return at + 1;
     },
     "unknown line beginning \"door\""},
    {"SpriteOutsideALevel", false,
     [](Lines& l) {
         const size_t at = line_of(l, "levels 4") + 1;
         // The word is a known one, unlike "door" above; only its place, ahead of the level
         // sections, is wrong.
         l.insert(l.begin() + static_cast<long>(at), "bell 1 1");
         return at + 1;
     },
     "\"bell\" belongs in a level section (after \"level N\")"},
    {"DisplacementFormsDisagree", false,
     [](Lines& l) {
         const size_t at = line_of(l, "displacement dy=15 dx=-19 word=0x0fcd");
         // One more row adds 32 cells, so dy=16 gives 0x0fcd + 0x20 = 0x0fed, while the word was
         // raised by 1. Both forms differ from the image, so neither can be taken as the intended
         // one.
         l[at] = "displacement dy=16 dx=-19 word=0x0fce";
         return at + 1;
     },
     "dy=16 dx=-19 mean word=0x0fed, not 0x0fce; change only one of them"},
    {"DisplacementStepsWithoutTeleport", true,
     [](Lines& l) {
         const size_t level = line_of(l, "level 2");
         const size_t row = map_row(l, 2, 5);
         // Overwrites the teleport of level 2, at row 5, column 3. The cell itself is valid; the
         // fault shows at the displacement line, whose steps have lost their starting point.
         l[row].replace(2 + 3 * 3, 2, "01");
         return line_of(l, "displacement dy=5 dx=4 word=0x07a4", level) + 1;
     },
     "dy= and dx= count from the first teleport (cell type 09), and the map of level 2 has "
     "none; give word= instead"},
};

// Works on a copy of the table, because two messages need values known only at run time.
std::vector<ErrorCase> cases() {
    std::vector<ErrorCase> all(std::begin(CASES), std::end(CASES));
    for (ErrorCase& c : all) {
        if (c.name == "LevelTwice") {
            // The demo's export puts "level 2" on a line the case looks up.
            const auto image = std::make_unique<SnapshotImage>();
            demo_snapshot().poke_into_image(*image);
            // The unedited export serves here: the case rewrites the "level 3" line in place, so
            // the first "level 2" keeps its number.
            const Lines lines = split_lines(export_game_text(*image));
            c.message = "level 2 appears twice (first on line " +
                        std::to_string(find_line(lines, "level 2") + 1) + ")";
        } else if (c.name == "EngineOfAnotherSnapshot") {
            c.message = std::string("the text is for the 48K engine, but ") +
                        DEFAULT_SNAPSHOT_PATH +
                        " has the 16K engine (upgrade it first with U in the editor)";
        }
    }
    return all;
}

// GoogleTest builds test names from these, so each case name must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, TextImportError, ::testing::ValuesIn(cases()),
                         [](const auto& instance) { return instance.param.name; });

// The three lines that once read a tile before the table of tiles.
TEST(TextImport, ANegativeTileIsRefusedNotIndexed) {
    const auto image = std::make_unique<SnapshotImage>();
    demo_snapshot().poke_into_image(*image);
    const std::vector<uint8_t> before = image_file(*image);
    std::string error;
    // The text also lacks its levels and title, yet the comparison below allows only the tile's
    // fault to be reported.
    EXPECT_FALSE(import_game_text(*image, "mmedit-text 1\nengine 16k\ntile -1\n", "t.txt", error));
    EXPECT_EQ(error, "t.txt:3: a tile is named by its cell type in hex, not \"-1\"");
    EXPECT_EQ(image_file(*image), before);
}

// Every fault is reported, each once, in line order, up to 20; the lines
// of a section whose opening line is wrong are not reported again.
TEST(TextImport, EveryFaultIsReportedUpToACap) {
    const auto image = std::make_unique<SnapshotImage>();
    demo_snapshot().poke_into_image(*image);
    const std::vector<uint8_t> before = image_file(*image);
    Lines lines = split_lines(export_game_text(*image));
    const size_t morris = line_of(lines, "morris 20 2");
    lines[morris] = "morris 24 2";
    const size_t tile = line_of(lines, "tile 03");
    // A tile heading takes bare hex digits, so the 0x prefix is the fault. Its eight rows stay in
    // the text and must not add reports.
    lines[tile] = "tile 0x3";
    const size_t row = map_row(lines, 1, 4);
    lines[row].replace(2, 2, "zz");
    std::string error;
    EXPECT_FALSE(import_game_text(*image, join_lines(lines), "game.txt", error));
    // The tile was edited before the map row but stands further down the text, so it is expected
    // last.
    EXPECT_EQ(error, "game.txt:" + std::to_string(morris + 1) +
                         ": morris at row 24, column 2 is off the map (rows 0-23, columns 0-31)\n"
                         "game.txt:" +
                         std::to_string(row + 1) +
                         ": \"zz\" (row 4, column 0) is not a cell type of two hex digits\n"
                         "game.txt:" +
                         std::to_string(tile + 1) +
                         ": a tile is named by its cell type in hex, not \"0x3\"");
    EXPECT_EQ(image_file(*image), before);

    // Faults found only when the bytes are gathered are all reported too.
    Lines both = split_lines(export_game_text(*image));
    const size_t first = line_of(both, "displacement dy=15 dx=-19 word=0x0fcd");
    both[first] = "displacement dy=16 dx=-19 word=0x0fce";
    const size_t second = line_of(both, "displacement dy=13 dx=26 word=0x08ba");
    // One more column makes the word 0x08bb, so 0x08bc disagrees with the steps.
    both[second] = "displacement dy=13 dx=27 word=0x08bc";
    EXPECT_FALSE(import_game_text(*image, join_lines(both), "game.txt", error));
    const Lines gathered = split_lines(error);
    // The string still held the three faults of the import before, so two lines also show that an
    // import replaces its content. ASSERT stops here because the next checks index the lines.
    ASSERT_EQ(gathered.size(), 2u) << error;
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(gathered[0].rfind("game.txt:" + std::to_string(first + 1) + ": dy=16 dx=-19", 0), 0u);
    EXPECT_EQ(gathered[1].rfind("game.txt:" + std::to_string(second + 1) + ": dy=13 dx=27", 0), 0u);
    EXPECT_EQ(image_file(*image), before);

    // 25 bad rows of a tile and the title: 20 reported, then the count.
    Lines many = split_lines(export_game_text(*image));
    const size_t title = line_of(many, "title");
    // Each "#.x" is both too short and holds a wrong character, but counts as one fault, for the
    // character.
    for (size_t i = 1; i <= 20; ++i) many[title + i] = "#.x";
    const size_t tile_rows = line_of(many, "tile 05");
    for (size_t i = 1; i <= 5; ++i) many[tile_rows + i] = "#.x";
    EXPECT_FALSE(import_game_text(*image, join_lines(many), "game.txt", error));
    const Lines reported = split_lines(error);
    ASSERT_EQ(reported.size(), 21u) << error;
    // The tile's rows come ahead of the title in the text, so they lead the report though they
    // were spoiled second. Row 0 is at index tile_rows + 1, hence line tile_rows + 2.
    EXPECT_EQ(reported[0], "game.txt:" + std::to_string(tile_rows + 2) +
                               ": row 0 of tile 05 holds something other than # and .");
    // The 20 places go to 5 tile rows and 15 title rows, which leaves 5 for the count; that line
    // names no line number.
    EXPECT_EQ(reported[20], "game.txt: and 5 more");
    EXPECT_EQ(image_file(*image), before);
}

}  // namespace
