// The text form on whole snapshots: export then import changes nothing on
// every kind of snapshot, a hand edit changes exactly its bytes, an edit in
// the editor shows in exactly its lines, and bytes that two parts of the
// text share (through a tile pointer laid over a map) or that lie in the
// ROM are handled without a silent loss.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "exchange/game_text.h"
#include "fixtures/converted_snapshots.h"
#include "image/engine_upgrade.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"
#include "support/test_editor.h"
#include "titleedit/title_editor.h"

namespace {

size_t file_offset(uint16_t address) {
    return SNA_HEADER_SIZE + (address - RAM_START);
}

class TextForm : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir();
        path_ = dir_ + "/game.sna";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Loads a snapshot file as the command line would.
    void load(const std::string& path) {
        image.set_path(path);
        ASSERT_TRUE(image.load()) << path;
    }
    void load(const SnapshotBuilder& game) {
        ASSERT_TRUE(game.write(path_));
        load(path_);
    }
    bool import(const std::string& text, std::string& error, int* changed = nullptr) {
        return import_game_text(image, text, "game.txt", error, changed);
    }

    // A whole editor, for the edits made as the editor makes them.
    std::unique_ptr<TestEditor> editor_ = make_test_editor();
    SnapshotImage& image = editor_->image;
    std::string dir_, path_;
};

struct RoundTripCase {
    std::string name;
    std::string fixture;  // a file under the fixture folder, or "" for a built one
    // 0 the demo (16K), 1 the demo upgraded, 2 the varied 48K game, 3 the
    // demo with values the text cannot set but must keep (an off-map
    // sprite, a cell type the 16K engine does not offer), 4 a 48K game whose
    // displacement leads further than dy= and dx= may say, 5 and 6 the demo
    // as a .z80 and as an .szx
    int built = 0;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class TextRoundTrip : public TextForm, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(TextRoundTrip, ExportThenImportChangesNoByteAndExportsAgainTheSame) {
    const RoundTripCase& c = GetParam();
    if (!c.fixture.empty()) {
        load(std::string(MMEDIT_FIXTURE_DIR) + "/" + c.fixture);
    } else if (c.built == 2) {
        load(varied_48k_snapshot());
    } else if (c.built == 4) {
        // 0x78dc from the teleport at row 0, column 0: dy=126 dx=28.
        SnapshotBuilder game(FixtureEngine::K48);
        game.cell(0, 0, 0, 9).displacement(0, 0x78DC);
        load(game);
    } else if (c.built == 5 || c.built == 6) {
        const std::string path = dir_ + (c.built == 5 ? "/game.z80" : "/game.szx");
        const std::vector<uint8_t> sna = demo_snapshot().bytes();
        ASSERT_TRUE(
            write_file(path, c.built == 5 ? z80_from_sna(sna, 2, true) : szx_from_sna(sna, true)));
        load(path);
    } else if (c.built == 3) {
        SnapshotBuilder game = demo_snapshot();
        game.cell(0, 4, 4, 0x42).word(0x6FD7 + 8 * 1 + 2, 0xFFFF);
        load(game);
    } else {
        load(demo_snapshot());
        if (c.built == 1) upgrade_engine(image);
    }
    const std::vector<uint8_t> before = image_file(image);
    const std::string text = export_game_text(image);
    std::string error;
    int changed = -1;
    ASSERT_TRUE(import(text, error, &changed)) << error;
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(image_file(image), before);
    EXPECT_EQ(export_game_text(image), text);
    if (c.built == 4) {
        EXPECT_NE(text.find("\ndisplacement word=0x78dc\n"), std::string::npos);
    }
    if (c.built == 3) {
        EXPECT_NE(text.find("\nbell word=0xffff  # off the map, kept as it is\n"),
                  std::string::npos);
        EXPECT_NE(text.find("\n  04 00 02 04 42 "), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, TextRoundTrip,
    ::testing::Values(RoundTripCase{"demo16k", "", 0}, RoundTripCase{"demoUpgraded48k", "", 1},
                      RoundTripCase{"varied48k", "", 2}, RoundTripCase{"keptValues16k", "", 3},
                      RoundTripCase{"farDisplacement48k", "", 4}, RoundTripCase{"demoZ80", "", 5},
                      RoundTripCase{"demoSzx", "", 6},
                      RoundTripCase{"fire104b", "real-sna/remogatto_fire104b.sna"},
                      RoundTripCase{"systemRom", "real-sna/remogatto_system_rom_loaded.sna"},
                      RoundTripCase{"hello", "real-sna/remogatto_hello.sna"},
                      RoundTripCase{"keyPress", "real-sna/remogatto_key_press_1_ok.sna"},
                      RoundTripCase{"keySequence",
                                    "real-sna/remogatto_key_press_sequence_1_ok.sna"},
                      RoundTripCase{"maziac2018", "real-sna/maziac_sample_2018.sna"},
                      RoundTripCase{"maziac2024", "real-sna/maziac_sample_2024.sna"},
                      RoundTripCase{"maziac128k", "real-sna/maziac_sample_2020_128k.sna"},
                      RoundTripCase{"z80Fire", "real-z80/remogatto_fire.z80"},
                      RoundTripCase{"z80Hello", "real-z80/remogatto_hello.z80"},
                      RoundTripCase{"z80Syntax", "real-z80/remogatto_syntax09nf.z80"}),
    [](const auto& instance) { return instance.param.name; });

TEST_F(TextForm, AHandEditChangesExactlyItsBytes) {
    const SnapshotBuilder game = varied_48k_snapshot();
    load(game);
    const std::vector<uint8_t> before = image_file(image);
    std::vector<std::string> lines = split_lines(export_game_text(image));

    // One cell: level 3, row 4, column 5 becomes cell type 0xc8.
    const size_t level3 = find_line(lines, "level 3");
    const size_t map_row = find_line(lines, "map", level3) + 2 + 4;
    ASSERT_LT(map_row, lines.size());
    lines[map_row].replace(2 + 3 * 5, 2, "c8");
    // One sprite: the Keeper of level 3 to row 7, column 9.
    const size_t keeper = find_line(lines, "keeper 23 9", level3);
    ASSERT_LT(keeper, lines.size());
    lines[keeper] = "keeper 7 9";
    // One tile row: row 3 of tile 2a.
    const size_t tile = find_line(lines, "tile 2a");
    ASSERT_LT(tile, lines.size());
    lines[tile + 1 + 3] = "#.#.#.#.";
    // One title pixel: column 10 of row 3 (the byte keeps its other bits).
    const size_t title = find_line(lines, "title");
    ASSERT_LT(title, lines.size());
    std::string& title_row = lines[title + 1 + 3];
    title_row[10] = title_row[10] == '#' ? '.' : '#';
    // The level count.
    const size_t levels = find_line(lines, "levels 17");
    ASSERT_LT(levels, lines.size());
    lines[levels] = "levels 20";

    std::string error;
    int changed = 0;
    ASSERT_TRUE(import(join_lines(lines), error, &changed)) << error;

    std::vector<uint8_t> expected = before;
    expected[file_offset(static_cast<uint16_t>(game.map_address(3) + 32 * 4 + 5))] = 0xC8;
    const uint16_t keeper_word = 0x6FD7 + 8 * 3 + 2 * 2;  // row 7, column 9 is offset 0x00e9
    expected[file_offset(keeper_word)] = 0xE9;
    expected[file_offset(keeper_word + 1)] = 0x00;
    expected[file_offset(static_cast<uint16_t>(game.tile_address() + 8 * 0x2a + 3))] = 0xAA;
    const uint16_t title_byte = 0x6E8F + (3 / 2) * 32 + 10 / 2;  // column 10, odd row: bit 0x01
    expected[file_offset(title_byte)] ^= 0x01;
    expected[file_offset(0x6101)] = 20;
    expected[file_offset(0x60EE)] = 20;
    EXPECT_EQ(image_file(image), expected);
    EXPECT_EQ(changed, 6);  // rows 23 and 7 of column 9 share the low byte 0xe9
}

TEST_F(TextForm, AnEditInTheEditorShowsInExactlyItsLines) {
    load(demo_snapshot());
    const std::vector<std::string> before = split_lines(export_game_text(image));

    write_cell(image, 2, 7, 11, 3);                 // level 2, row 11, column 7
    set_level_position(image, SLOT_BELL, 1, 0, 0);  // the Bell of level 1
    image.poke_byte(static_cast<uint16_t>(tile_graphics_address(image) + 8 * 6 + 5), 0x3C);
    toggle_title_pixel(editor_->session, 63, 19);

    const std::vector<std::string> after = split_lines(export_game_text(image));
    ASSERT_EQ(after.size(), before.size());
    std::vector<size_t> changed;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) changed.push_back(i);

    const size_t map_row = find_line(before, "map", find_line(before, "level 2")) + 2 + 11;
    const size_t bell = find_line(before, "bell 7 15", find_line(before, "level 1"));
    const size_t tile_row = find_line(before, "tile 06") + 1 + 5;
    const size_t title_row = find_line(before, "title") + 1 + 19;
    EXPECT_EQ(changed, (std::vector<size_t>{bell, map_row, tile_row, title_row}));
    EXPECT_EQ(after[map_row].substr(2 + 3 * 7, 2), "03");
    EXPECT_EQ(after[bell], "bell 0 0");
    EXPECT_EQ(after[tile_row], "..####..");
    EXPECT_EQ(after[title_row].back(), before[title_row].back() == '#' ? '.' : '#');
}

TEST_F(TextForm, TheDisplacementFollowsWhicheverFormWasEdited) {
    load(varied_48k_snapshot());
    const std::vector<std::string> lines = split_lines(export_game_text(image));
    const size_t line = find_line(lines, "displacement dy=5 dx=4 word=0x07a4");
    ASSERT_LT(line, lines.size());
    struct Case {
        std::string text;
        uint16_t word;
    } cases[] = {
        {"displacement dy=6 dx=4 word=0x07a4", 0x07C4},  // steps edited: one row further down
        {"displacement dy=5 dx=4 word=0x0001", 0x0001},  // word edited
        {"displacement dy=0 dx=-3", 0xFFFD},             // steps alone
        {"displacement word=0x1234", 0x1234},            // word alone
    };
    for (const Case& c : cases) {
        load(path_);
        std::vector<std::string> edited = lines;
        edited[line] = c.text;
        std::string error;
        ASSERT_TRUE(import(join_lines(edited), error)) << c.text << ": " << error;
        EXPECT_EQ(get_level_word(image, SLOT_DISPLACEMENT, 2), c.word) << c.text;
    }
}

// A text that passed through another system's editor: a byte order mark,
// CRLF line ends, tabs between the cells, comments of its own.
TEST_F(TextForm, ATextFromAnotherEditorReadsAlike) {
    load(demo_snapshot());
    const std::vector<uint8_t> before = image_file(image);
    std::string text = "\xEF\xBB\xBF";
    for (std::string line : split_lines(export_game_text(image))) {
        if (line.size() > 2 && line[0] == ' ' && line[1] == ' ')
            for (char& c : line) c = c == ' ' ? '\t' : c;
        if (line.rfind("tile ", 0) == 0) line += "   # a comment after a section";
        text += line + "\r\n";
        if (line == "title") text += "# rows of the title follow\r\n";
    }
    std::string error;
    int changed = -1;
    ASSERT_TRUE(import(text, error, &changed)) << error;
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(image_file(image), before);
}

// A tile pointer that lays the tile bitmaps over level 0's map: the same
// bytes appear twice in the text. An edit in one place wins over the other
// place's unchanged copy; two different edits of one byte are refused.
TEST_F(TextForm, BytesSharedByTwoPartsTakeTheOneEditAndRefuseTwo) {
    SnapshotBuilder game(FixtureEngine::K48);
    game.word(0x6BB5, 0x8000);
    load(game);
    const std::vector<std::string> lines = split_lines(export_game_text(image));
    const size_t first_row = find_line(lines, "map", find_line(lines, "level 0")) + 2;
    const size_t tile_00 = find_line(lines, "tile 00");
    ASSERT_LT(tile_00, lines.size());

    std::vector<std::string> one_edit = lines;
    one_edit[first_row].replace(2, 2, "ff");  // cell (0, 0): the first row of tile 00 too
    std::string error;
    ASSERT_TRUE(import(join_lines(one_edit), error)) << error;
    EXPECT_EQ(image.peek_byte(0x8000), 0xFF);

    load(path_);
    const std::vector<uint8_t> before = image_file(image);
    std::vector<std::string> two_edits = one_edit;
    two_edits[tile_00 + 1] = "#.......";  // the same byte as 0x80
    EXPECT_FALSE(import(join_lines(two_edits), error));
    EXPECT_EQ(error, "game.txt:" + std::to_string(tile_00 + 2) +
                         ": tile 00: byte 0x8000 is also set by line " +
                         std::to_string(first_row + 1) + " to another value");
    EXPECT_EQ(image_file(image), before);
}

// Tiles that a tile pointer places below 0x4000 read as the ROM's 0xFF; the
// text shows them and takes them back unchanged, but cannot change them.
TEST_F(TextForm, TilesInTheRomArePassedThroughButNotChanged) {
    SnapshotBuilder game(FixtureEngine::K16);
    game.word(0x6BB5, 0x3FF0);  // tiles 0 and 1 in the ROM, tile 2 in RAM
    load(game);
    const std::vector<uint8_t> before = image_file(image);
    std::vector<std::string> lines = split_lines(export_game_text(image));
    const size_t tile_01 = find_line(lines, "tile 01");
    ASSERT_LT(tile_01, lines.size());
    EXPECT_EQ(lines[tile_01 + 1], "########");
    std::string error;
    ASSERT_TRUE(import(join_lines(lines), error)) << error;

    lines[tile_01 + 8] = ".#######";
    EXPECT_FALSE(import(join_lines(lines), error));
    EXPECT_EQ(error, "game.txt:" + std::to_string(tile_01 + 9) +
                         ": tile 01: address 0x3fff is in the ROM, which cannot be changed");
    EXPECT_EQ(image_file(image), before);
}

}  // namespace
