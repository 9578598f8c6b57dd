// The monochrome text screen drawn on a terminal: the attribute rule, and
// frames that send only what changed, checked by replaying them on a small
// model of a terminal that knows just the sequences the differ may use.
#include "hosts/terminal/frame_differ.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/codepage437.h"

namespace {

struct AttributeCase {
    uint8_t attribute;
    TerminalLook look;  // blank, bold, underline, reverse
};

TEST(TerminalLookTest, AttributesFollowTheMonochromeRule) {
    // Without the blink and bright bits (mask 0x77), 0x00 is blank and 0x70 is reversed. Otherwise
    // low bits of 1 underline on any background, which is why 0x71 is underlined. The bright bit
    // adds bold except on blank and reversed cells, so 0x78 is not bold, and 0x17 comes out plain.
    const std::vector<AttributeCase> cases = {
        {0x00, {true, false, false, false}},
        {0x08, {true, false, false, false}},  // bright but black on black
        {0x80, {true, false, false, false}},  // blink ignored
        {0x88, {true, false, false, false}},
        {0x07, {false, false, false, false}},
        {0x87, {false, false, false, false}},
        {0x0F, {false, true, false, false}},
        {0x01, {false, false, true, false}},
        {0x09, {false, true, true, false}},   // bright and underlined
        {0x71, {false, false, true, false}},  // underlined, not reversed
        {0x70, {false, false, false, true}},
        {0xF0, {false, false, false, true}},
        {0x78, {false, false, false, true}},  // a reversed cell's character stays dark
        {0x77, {false, false, false, false}},
        {0x17, {false, false, false, false}},
    };
    for (const AttributeCase& c : cases)
        EXPECT_EQ(terminal_look(c.attribute), c.look) << "attribute " << int(c.attribute);
}

// What a terminal shows, rebuilt from the differ's output.
struct ShownCell {
    char32_t character = U' ';
    bool bold = false, underline = false, reverse = false;
    // Compares the character and all three flags, so an underlined space is not equal to a plain
    // one.
    bool operator==(const ShownCell&) const = default;
};

// Cells, cursor and pen last from one replay to the next, so a later frame is applied on top of
// what earlier ones left, as on a real terminal.
class ModelTerminal {
public:
    ModelTerminal(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows * columns)) {}

    // Replays `output`; false (with a note) on anything the model does not
    // know or on a write outside the screen.
    bool replay(const std::string& output) {
        size_t at = 0;
        while (at < output.size()) {
            if (output[at] == '\x1b') {
                // sequence moves at past what it has read, so the loop goes on without stepping.
                if (!sequence(output, at)) return false;
                continue;
            }
            char32_t character = 0;
            const size_t length = decode_utf8(output.data(), output.size(), at, character);
            // A length of 0 has to end the replay, since at would not advance and the loop would
            // never finish.
            if (length == 0) return fail("malformed UTF-8");
            at += length;
            // Moving the cursor off the screen is allowed; only writing a character there fails.
            if (row_ < 0 || row_ >= rows_ || column_ < 0 || column_ >= columns_)
                return fail("character written outside the screen");
            ShownCell& cell = cells_[static_cast<size_t>(row_ * columns_ + column_)];
            // The pen supplies the look only; its own character stays a space and is replaced on
            // the next line.
            cell = pen_;
            cell.character = character;
            // Counts each write, even one that leaves the cell as it was, so needless redrawing
            // shows up in the total.
            ++characters_;
            // In the last column the cursor stays put, so a further character would overwrite that
            // cell and not start the next row.
            if (column_ + 1 < columns_) ++column_;  // wrapping is off
        }
        return true;
    }

    const ShownCell& at(int row, int column) const {
        return cells_[static_cast<size_t>(row * columns_ + column)];
    }
    int characters_written() const { return characters_; }
    const std::string& problem() const { return problem_; }

private:
    // Returns false in every case, so callers can record the reason and give up in one statement.
    bool fail(const std::string& why) {
        problem_ = why;
        return false;
    }

    bool sequence(const std::string& output, size_t& at) {
        if (at + 1 >= output.size() || output[at + 1] != '[') return fail("not a CSI sequence");
        size_t end = at + 2;
        // Starting with one 0 makes a sequence without numbers read as 0, so ESC[m is a reset. For
        // ESC[12;5H the list grows from {0} to {12}, then {12, 0}, then {12, 5}, which puts the
        // cursor on row 11, column 4.
        std::vector<int> numbers{0};
        while (end < output.size() &&
               (isdigit(static_cast<unsigned char>(output[end])) || output[end] == ';')) {
            if (output[end] == ';')
                numbers.push_back(0);
            else
                numbers.back() = numbers.back() * 10 + (output[end] - '0');
            ++end;
        }
        if (end >= output.size()) return fail("sequence cut off");
        const char final_byte = output[end];
        at = end + 1;
        switch (final_byte) {
        case 'H':
            // A bare ESC[H has just one number here and is refused, so the differ must send both
            // row and column.
            if (numbers.size() != 2) return fail("cursor position without row and column");
            // The sequence counts from 1, the model from 0.
            row_ = numbers[0] - 1;
            column_ = numbers[1] - 1;
            return true;
        case 'J':
            if (numbers[0] != 2) return fail("only a whole-screen clear is known");
            // Clears the cells but leaves cursor and pen as they are.
            for (ShownCell& cell : cells_) cell = ShownCell{};
            return true;
        case 'm':
            // Numbers act in order and add up: 0;1;7 gives bold and reverse, while 7 alone after
            // bold keeps the bold. Only 0 takes a look away.
            for (int number : numbers) {
                switch (number) {
                case 0:
                    pen_ = ShownCell{};
                    break;
                case 1:
                    pen_.bold = true;
                    break;
                case 4:
                    pen_.underline = true;
                    break;
                case 7:
                    pen_.reverse = true;
                    break;
                default:
                    return fail("unknown rendition " + std::to_string(number));
                }
            }
            return true;
        default:
            return fail(std::string("unknown final byte ") + final_byte);
        }
    }

    int rows_, columns_;
    std::vector<ShownCell> cells_;
    ShownCell pen_;
    int row_ = 0, column_ = 0;
    int characters_ = 0;
    std::string problem_;
};

using Screen = std::vector<uint8_t>;

Screen blank_screen() {
    Screen screen(TEXT_SCREEN_BYTES);
    for (int cell = 0; cell < TEXT_SCREEN_CELLS; ++cell) {
        // Each cell is two bytes, the character first and then its attribute; 0x07 is the plain
        // look.
        screen[cell * 2] = ' ';
        screen[cell * 2 + 1] = 0x07;
    }
    return screen;
}

void put(Screen& screen, int row, int column, uint8_t character, uint8_t attribute) {
    const int cell = row * TEXT_SCREEN_COLUMNS + column;
    screen[cell * 2] = character;
    screen[cell * 2 + 1] = attribute;
}

// A screen with every code and every attribute somewhere on it.
Screen busy_screen() {
    Screen screen(TEXT_SCREEN_BYTES);
    for (int cell = 0; cell < TEXT_SCREEN_CELLS; ++cell) {
        // 7 and 13 are odd, so within any 256 cells in a row the character takes all 256 values,
        // and so does the attribute within each block of 256. Adding cell / 256 shifts the pairing
        // from block to block: cell 1 has character 7 with attribute 13, cell 257 has character 7
        // with attribute 14.
        screen[cell * 2] = static_cast<uint8_t>(cell * 7);
        screen[cell * 2 + 1] = static_cast<uint8_t>(cell * 13 + cell / 256);
    }
    return screen;
}

// The cell the terminal must show for a screen cell.
ShownCell expected_cell(const Screen& screen, int row, int column) {
    const int cell = row * TEXT_SCREEN_COLUMNS + column;
    const TerminalLook look = terminal_look(screen[cell * 2 + 1]);
    ShownCell shown;
    // An invisible cell must look like a cleared one, whatever character it holds.
    if (look.blank) return shown;
    // Code 0 is expected as a space, so it matches a cell that was cleared and never written.
    shown.character = screen[cell * 2] == 0 ? U' ' : cp437_to_unicode(screen[cell * 2]);
    shown.bold = look.bold;
    shown.underline = look.underline;
    shown.reverse = look.reverse;
    return shown;
}

void expect_shows(const ModelTerminal& terminal, const Screen& screen, int rows, int columns,
                  const char* when) {
    int wrong = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (terminal.at(row, column) == expected_cell(screen, row, column)) continue;
            // Reports the first five differences only, so a wholly wrong frame does not flood the
            // log.
            if (++wrong <= 5)
                ADD_FAILURE() << when << ": cell " << row << "," << column << " differs";
        }
    }
}

TEST(FrameDifferTest, FirstFrameDrawsTheWholeScreen) {
    const Screen screen = busy_screen();
    FrameDiffer differ;
    // Gives the differ the size of the terminal before its first frame.
    differ.invalidate(TEXT_SCREEN_ROWS, TEXT_SCREEN_COLUMNS);
    std::string out;
    differ.render(screen.data(), out);
    ModelTerminal terminal(TEXT_SCREEN_ROWS, TEXT_SCREEN_COLUMNS);
    // Something left on the terminal before must be cleared away.
    ASSERT_TRUE(terminal.replay("\x1b[1;1H\x1b[7mjunk")) << terminal.problem();
    // The junk also leaves the pen reversed, so the frame has to reset the look itself and not
    // count on a fresh terminal.
    ASSERT_TRUE(terminal.replay(out)) << terminal.problem();
    expect_shows(terminal, screen, TEXT_SCREEN_ROWS, TEXT_SCREEN_COLUMNS, "first frame");
}

TEST(FrameDifferTest, LaterFramesSendOnlyTheChangedCells) {
    Screen screen = blank_screen();
    put(screen, 0, 0, 'L', 0x0F);
    FrameDiffer differ;
    differ.invalidate(TEXT_SCREEN_ROWS, TEXT_SCREEN_COLUMNS);
    ModelTerminal terminal(TEXT_SCREEN_ROWS, TEXT_SCREEN_COLUMNS);
    std::string out;
    differ.render(screen.data(), out);
    ASSERT_TRUE(terminal.replay(out)) << terminal.problem();

    // Emptied before each frame, so that out can be checked for this frame alone.
    out.clear();
    differ.render(screen.data(), out);
    EXPECT_EQ(out, "") << "an unchanged screen sends nothing";

    // Changes scattered over the screen, in each look, and runs of cells.
    put(screen, 0, 0, 'M', 0x0F);
    // Three neighbours with three different looks: the run has to change the rendition between
    // cells.
    put(screen, 3, 10, 0xDB, 0x70);
    put(screen, 3, 11, 0xB0, 0x01);
    put(screen, 3, 12, 'x', 0x09);
    // This cell and the next one follow each other in memory but lie on two rows. As the terminal
    // does not wrap, the differ must move the cursor between them.
    put(screen, 12, 79, 0xC9, 0x07);
    put(screen, 13, 0, 0x01, 0x07);
    put(screen, 24, 79, 'z', 0x70);
    // The number of put calls above, each on a different cell with a visible change.
    const int changed = 7;
    const int characters_before = terminal.characters_written();
    out.clear();
    differ.render(screen.data(), out);
    ASSERT_TRUE(terminal.replay(out)) << terminal.problem();
    // Exactly one character per changed cell: neither redrawing the unchanged cells between
    // changes nor sending one twice would pass.
    EXPECT_EQ(terminal.characters_written() - characters_before, changed);
    EXPECT_LT(out.size(), 200u);
    expect_shows(terminal, screen, TEXT_SCREEN_ROWS, TEXT_SCREEN_COLUMNS, "after the changes");
}

TEST(FrameDifferTest, ChangesThatDoNotShowSendNothing) {
    Screen screen = blank_screen();
    // Three cells whose bytes change below while their look does not, so the differ has to compare
    // what is shown and not the raw bytes.
    put(screen, 5, 5, 'A', 0x07);
    put(screen, 6, 6, 'B', 0x00);
    put(screen, 7, 7, 0x00, 0x07);
    FrameDiffer differ;
    differ.invalidate(TEXT_SCREEN_ROWS, TEXT_SCREEN_COLUMNS);
    std::string out;
    differ.render(screen.data(), out);

    put(screen, 5, 5, 'A', 0x87);  // blink bit
    put(screen, 6, 6, 'C', 0x08);  // another invisible character
    put(screen, 7, 7, ' ', 0x07);  // code 0 and a space look alike
    out.clear();
    differ.render(screen.data(), out);
    EXPECT_EQ(out, "");
}

TEST(FrameDifferTest, InvalidateDrawsEverythingAgain) {
    const Screen screen = busy_screen();
    FrameDiffer differ;
    differ.invalidate(TEXT_SCREEN_ROWS, TEXT_SCREEN_COLUMNS);
    std::string out;
    differ.render(screen.data(), out);

    // The screen is the same as before, so without this call the next frame would be empty and the
    // fresh terminal would stay blank.
    differ.invalidate(TEXT_SCREEN_ROWS, TEXT_SCREEN_COLUMNS);
    out.clear();
    differ.render(screen.data(), out);
    ModelTerminal terminal(TEXT_SCREEN_ROWS, TEXT_SCREEN_COLUMNS);  // a fresh, empty terminal
    ASSERT_TRUE(terminal.replay(out)) << terminal.problem();
    expect_shows(terminal, screen, TEXT_SCREEN_ROWS, TEXT_SCREEN_COLUMNS, "after invalidate");
}

TEST(FrameDifferTest, SmallTerminalGetsTheTopLeftOfThePictureOnly) {
    // The screen in memory keeps its full width; only what is sent is cropped to 20 rows of 70
    // columns.
    const int rows = 20, columns = 70;
    Screen screen = busy_screen();
    FrameDiffer differ;
    differ.invalidate(rows, columns);
    std::string out;
    differ.render(screen.data(), out);
    ModelTerminal terminal(rows, columns);  // fails on any write beyond its edge
    ASSERT_TRUE(terminal.replay(out)) << terminal.problem();
    expect_shows(terminal, screen, rows, columns, "cropped frame");

    // Row 22 is past the last visible row, 19, so the model would fail the replay if this cell
    // were sent.
    put(screen, 22, 75, 'q', 0x07);  // off the terminal: nothing to send
    // The bottom right corner of the small terminal, the last cell that must still be updated.
    put(screen, 19, 69, 'q', 0x07);
    out.clear();
    differ.render(screen.data(), out);
    ASSERT_TRUE(terminal.replay(out)) << terminal.problem();
    expect_shows(terminal, screen, rows, columns, "cropped change");
}

}  // namespace
