// The yes/no questions: which characters answer them, and that every other
// character is read and passed over with the box left as it was.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/box_screen.h"
#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "input/keyboard.h"
#include "pc/pc.h"
#include "support/test_editor.h"

namespace {

void start(EditSession& s, uint8_t mode = MODE_VGA) {
    ASSERT_EQ(enter_mode_for_test(s, mode), 1);
}

TEST(Questions, YAndNInEitherCaseAnswer) {
    const struct {
        char key;
        int answer;
    } cases[] = {{'Y', 1}, {'y', 1}, {'N', 0}, {'n', 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto editor = make_test_editor();
        EditSession& s = editor->session;
        start(s);
        queue_text(s, std::string(1, c.key));
        EXPECT_EQ(confirm(s, "Upgrade to 48k game"), c.answer);
        queue_text(s, std::string(1, c.key));
        EXPECT_EQ(ask_yes_no(s, "Save changes to tile"), c.answer);
        EXPECT_EQ(console_char_ready(s), 0);
    }
}

// Enter, ESC, other letters, both bytes of a function key and a mouse click
// neither answer nor change the box; the answer after them counts, and what
// follows the answer stays for the next reader.
TEST(Questions, OtherKeysAndClicksAreIgnoredWithTheBoxUnchanged) {
    for (uint8_t mode : {MODE_VGA, MODE_CGA, MODE_MDA}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::vector<uint8_t> box_alone;
        {
            auto editor = make_test_editor();
            EditSession& s = editor->session;
            start(s, mode);
            EXPECT_THROW(confirm(s, "Quit the editor\nChanges since last save will be lost."),
                         TestInputExhausted);
            box_alone = current_screen(s);
        }

        auto editor = make_test_editor();
        EditSession& s = editor->session;
        start(s, mode);
        queue_bytes(s, {'x', 27, 13, 10, ' ', 0, 0x3C, 0, 0x44, 'q'});
        EXPECT_THROW(confirm(s, "Quit the editor\nChanges since last save will be lost."),
                     TestInputExhausted);
        EXPECT_EQ(first_difference(s, box_alone, current_screen(s)), "");
    }

    auto editor = make_test_editor();
    EditSession& s = editor->session;
    start(s);
    queue_bytes(s, {'x', 27, 13, 0, 0x3C, 'n', 'z'});
    queue_click(s, 160, 100);
    EXPECT_EQ(confirm(s, "Upgrade to 48k game"), 0);
    EXPECT_EQ(s.pc.mouse.pending.size(), 2u);  // the click was never looked at
    ASSERT_EQ(console_char_ready(s), 1);
    EXPECT_EQ(read_console_char(s), 'z');
    EXPECT_EQ(console_char_ready(s), 0);

    queue_bytes(s, {'a', 'Y', 'n'});
    EXPECT_EQ(ask_yes_no(s, "Save changes to title"), 1);
    EXPECT_EQ(read_console_char(s), 'n');
}

}  // namespace
