// Where the boxes of the editor's own dialogs go and what they hold, in each
// display mode: the screen while a dialog waits for its key is compared byte
// for byte with the box worked out from its place and its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/box_screen.h"
#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "pc/video_memory.h"
#include "shell/map_commands.h"
#include "support/test_editor.h"

namespace {

// One dialog with the picture expected of it. The box is given as left column, top row, width and
// height on a 40 by 25 grid, border included. For "Saved." 6 characters and two borders make a
// width of 8, so the left edge is (40 - 8) / 2 = 16; three rows put the top at (25 - 3) / 2 = 11.
struct DialogCase {
    const char* name;
    void (*open)(EditSession&);  // opens the dialog; it then waits for a key that never comes
    BoxGeometry box;
    // Each line holds its row, its column centred on 40 columns, the same centred on 80, and its
    // text. "Saved." starts at (40 - 6) / 2 = 17 or (80 - 6) / 2 = 37, so the two differ by 20.
    // Centring is on the screen, not inside the box: the 22 characters of "Do you want to revert?"
    // start at column 9.
    std::vector<BoxLine> lines;
};

// The key lines are padded with blanks to 34 characters because each line is centred by its own
// length; equal lengths make them all start in column 3, one below the other.
std::vector<BoxLine> help_lines() {
    const char* keys[] = {
        "Cursor keys move, SPACE draws cell", "T/Y: Next/previous cell type      ",
        "0-9: Select that cell type        ", "-/+: Previous/next level          ",
        "H: Position Morris                ", "B: Position Bell                  ",
        "K: Position Keeper                ", "D: Set displacement for teleports ",
        "U: Upgrade 16k game engine to 48k ", "L: Make this the last level       ",
        "Ctrl+T: Edit current tile         ", "*: Edit title screen              ",
        "Ctrl+U/Ctrl+R: Undo/redo          ", "F1 = Help                         ",
        "F2 = Save changes                 ", "F4 = Revert to last saved file    ",
        "ESC= Quit                         ",
    };
    std::vector<BoxLine> lines = {{2, 8, 28, "Mighty Morris Editor 0.3"},
                                  {3, 7, 27, "Keys (1/2), any key: more"}};
    // Row 4 gets no entry and so stays blank in the box. The 17 key lines fill rows 5 to 21, which
    // leaves row 22 for the bottom border of a box 22 high with its top on row 1.
    int row = 5;
    for (const char* key : keys) lines.push_back({row++, 3, 23, key});
    return lines;
}

// The second page: fifteen lines, so a smaller box lower down, drawn over the
// map screen and not over what is left of the first page.
std::vector<BoxLine> second_help_lines() {
    const char* keys[] = {
        "F: Flood fill with the cell type  ", "R: Filled rectangle (R, move, R)  ",
        "E: Outlined rectangle (E, move, E)", "M: Mark a corner of a block       ",
        "C: Copy the marked block          ", "V: Paste the block at the cursor  ",
        "ESC with a mark set: cancel it    ", "F5: Play-test in an emulator      ",
        "",
        "In VGA Morris is blue, Bell red,  ", "Keeper magenta; in monochrome     ",
        "MM, BB, KK; H, B, K place them    ",
    };
    std::vector<BoxLine> lines = {{5, 8, 28, "Mighty Morris Editor 0.3"},
                                  {6, 15, 35, "Keys (2/2)"}};
    int row = 8;
    for (const char* key : keys) {
        // The empty string adds no text but still uses up row 16, so the notes on colours begin on
        // row 17.
        if (*key) lines.push_back({row, 3, 23, key});
        ++row;
    }
    return lines;
}

const std::vector<DialogCase>& dialog_cases() {
    static const std::vector<DialogCase> cases = {
        {"help", [](EditSession& s) { show_map_help(s); }, {2, 1, 36, 22}, help_lines()},
        {"help, second page",
         [](EditSession& s) {
             queue_bytes(s, {0, 0x48});  // Up arrow: the whole key turns the page
             show_map_help(s);
         },
         {2, 4, 36, 17},
         second_help_lines()},
        {"revert",
         [](EditSession& s) {
             // The newline at the end costs an extra blank row: the question stands three rows
             // below the last text here, but two rows below it in the quit case, whose message has
             // no such newline.
             confirm(s, "Do you want to revert?\nAll changes since the last save\nwill be lost.\n");
         },
         {3, 8, 33, 8},
         {{9, 9, 29, "Do you want to revert?"},
          {10, 4, 24, "All changes since the last save"},
          {11, 13, 33, "will be lost."},
          {14, 10, 30, "Are you sure (Y/N)?"}}},
        {"quit",
         [](EditSession& s) {
             confirm(s, "Quit the editor\nChanges since last save will be lost.");
         },
         {0, 9, 39, 6},
         {{10, 12, 32, "Quit the editor"},
          {11, 1, 21, "Changes since last save will be lost."},
          {13, 10, 30, "Are you sure (Y/N)?"}}},
        {"saved",
         [](EditSession& s) { notify(s, "Saved."); },
         {16, 11, 8, 3},
         {{12, 17, 37, "Saved."}}},
        {"tile question",
         [](EditSession& s) { ask_yes_no(s, "Save changes to tile"); },
         {5, 11, 29, 3},
         {{12, 6, 26, "Save changes to tile (Y/N)?"}}},
    };
    return cases;
}

const uint8_t MODES[] = {MODE_VGA, MODE_CGA, MODE_MDA};

std::string mode_name(uint8_t mode) {
    return mode == MODE_VGA ? "VGA" : mode == MODE_CGA ? "CGA" : "MDA";
}

// Returns void because ASSERT_EQ can only be used in such a function. The pattern goes in after
// the mode is entered, so that a byte written outside a box stands out against it.
void enter(EditSession& s, uint8_t mode) {
    ASSERT_EQ(enter_mode_for_test(s, mode), 1);
    fill_screen_with_pattern(s, 0x5EED0000u + mode);
}

TEST(MessageBox, DialogBoxesLieWhereTheirLinesPutThemInEveryMode) {
    for (uint8_t mode : MODES) {
        for (const DialogCase& c : dialog_cases()) {
            SCOPED_TRACE(mode_name(mode) + ", " + c.name);
            auto editor = make_test_editor();
            EditSession& s = editor->session;
            enter(s, mode);
            const std::vector<uint8_t> before = current_screen(s);
            // With no key left to read, the exception leaves the dialog before it puts the old
            // screen back, so the box is still there to compare. For the second help page, the two
            // queued bytes are used up by the first page.
            EXPECT_THROW(c.open(s), TestInputExhausted);
            const std::string diff = first_difference(
                s, expected_box_screen(s, before, c.box, c.lines), current_screen(s));
            EXPECT_EQ(diff, "");
        }
    }
}

// Messages beyond 38 characters a line or 23 lines are cut to those limits,
// so the box still fits the screen and nothing is written past it.
TEST(MessageBox, OverlongLinesAndTooManyLinesAreCutToTheScreen) {
    // 38 characters and two borders fill the 40 columns, as 23 lines and two borders fill the 25
    // rows.
    const std::string limit_line(38, 'W');
    std::string at_limit;
    std::string beyond;
    for (int k = 0; k < 23; ++k) {
        // No newline follows the last line, since it would begin a 24th one and take this message
        // over the limit.
        at_limit += limit_line + (k < 22 ? "\n" : "");
    }
    // 40 lines of 108 characters, too many both ways. Their first 38 characters are those of the
    // other message and the rest are X, so both must give the same picture and an X on the screen
    // shows a failed cut.
    for (int k = 0; k < 40; ++k) beyond += limit_line + std::string(70, 'X') + "\n";

    std::vector<BoxLine> lines;
    for (int k = 0; k < 23; ++k) lines.push_back({1 + k, 1, 21, limit_line});

    for (uint8_t mode : MODES) {
        for (const std::string* message : {&at_limit, &beyond}) {
            SCOPED_TRACE(mode_name(mode) + (message == &at_limit ? ", at the limits" : ", beyond"));
            auto editor = make_test_editor();
            EditSession& s = editor->session;
            enter(s, mode);
            SegmentMemory& memory = mode == MODE_VGA   ? s.pc.vga_memory
                                    : mode == MODE_CGA ? s.pc.cga_memory
                                                       : s.pc.mda_memory;
            // The screen comparison stops at the save size, so the rest of the segment gets its
            // own pattern and is checked separately below.
            for (uint32_t i = screen_save_size(s); i < SEGMENT_BYTES; ++i) {
                memory[i] = static_cast<uint8_t>(i * 7);
            }
            // This has to be a copy, because memory is a reference to the live segment that the
            // box is about to change.
            const SegmentMemory whole_before = memory;
            const std::vector<uint8_t> before = current_screen(s);

            message_box(s, message->c_str());

            EXPECT_EQ(first_difference(s, expected_box_screen(s, before, {0, 0, 40, 25}, lines),
                                       current_screen(s)),
                      "");
            // One flag gathers the result, so a stray write gives a single failure and not one for
            // each byte.
            bool beyond_untouched = true;
            for (uint32_t i = screen_save_size(s); i < SEGMENT_BYTES; ++i) {
                beyond_untouched = beyond_untouched && memory[i] == whole_before[i];
            }
            EXPECT_TRUE(beyond_untouched);
        }
    }
}

// A question longer than the 160-byte question buffer is cut, not overrun:
// the box shows its first 38 characters, and Y still answers it.
TEST(MessageBox, QuestionLongerThanItsBufferIsCut) {
    std::string question;
    // The running alphabet shows which part of the question survived: the 38 characters expected
    // end with the letter l.
    for (int i = 0; i < 300; ++i) question += static_cast<char>('a' + i % 26);
    for (uint8_t mode : MODES) {
        SCOPED_TRACE(mode_name(mode));
        {
            auto editor = make_test_editor();
            EditSession& s = editor->session;
            enter(s, mode);
            const std::vector<uint8_t> before = current_screen(s);
            // The "Are you sure (Y/N)?" line that confirm adds to shorter messages is lost in the
            // cut too, so the box has a single line of text and a height of 3.
            EXPECT_THROW(confirm(s, question.c_str()), TestInputExhausted);
            EXPECT_EQ(first_difference(s,
                                       expected_box_screen(s, before, {0, 11, 40, 3},
                                                           {{12, 1, 21, question.substr(0, 38)}}),
                                       current_screen(s)),
                      "");
        }

        auto editor = make_test_editor();
        EditSession& s = editor->session;
        enter(s, mode);
        // Taken before the question opens, this is the screen that must be back once Y has closed
        // the box.
        const std::vector<uint8_t> again = current_screen(s);
        queue_text(s, "Y");
        EXPECT_EQ(ask_yes_no(s, question.c_str()), 1);
        EXPECT_EQ(first_difference(s, again, current_screen(s)), "");
    }
}

}  // namespace
