// The yes/no questions: which characters answer them, and that every other
// character is read and passed over with the box left as it was.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/box_screen.h"
#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "input/keyboard.h"
#include "pc/machine.h"
#include "support/editor_reset.h"

namespace {

void start(uint8_t mode = MODE_VGA) {
    reset_editor();
    ASSERT_EQ(enter_mode_for_test(mode), 1);
}

TEST(Questions, YAndNInEitherCaseAnswer) {
    const struct {
        char key;
        int answer;
    } cases[] = {{'Y', 1}, {'y', 1}, {'N', 0}, {'n', 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        start();
        queue_text(std::string(1, c.key));
        EXPECT_EQ(confirm("Upgrade to 48k game"), c.answer);
        queue_text(std::string(1, c.key));
        EXPECT_EQ(ask_yes_no("Save changes to tile"), c.answer);
        EXPECT_EQ(console_char_ready(), 0);
    }
}

// Enter, ESC, other letters, both bytes of a function key and a mouse click
// neither answer nor change the box; the answer after them counts, and what
// follows the answer stays for the next reader.
TEST(Questions, OtherKeysAndClicksAreIgnoredWithTheBoxUnchanged) {
    for (uint8_t mode : {MODE_VGA, MODE_CGA, MODE_MDA}) {
        SCOPED_TRACE(static_cast<int>(mode));
        start(mode);
        EXPECT_THROW(confirm("Quit the editor\nChanges since last save will be lost."),
                     TestInputExhausted);
        const std::vector<uint8_t> box_alone = current_screen();

        start(mode);
        queue_bytes({'x', 27, 13, 10, ' ', 0, 0x3C, 0, 0x44, 'q'});
        EXPECT_THROW(confirm("Quit the editor\nChanges since last save will be lost."),
                     TestInputExhausted);
        EXPECT_EQ(first_difference(box_alone, current_screen()), "");
    }

    start();
    queue_bytes({'x', 27, 13, 0, 0x3C, 'n', 'z'});
    queue_click(160, 100);
    EXPECT_EQ(confirm("Upgrade to 48k game"), 0);
    EXPECT_EQ(machine.mouse.pending.size(), 2u);  // the click was never looked at
    ASSERT_EQ(console_char_ready(), 1);
    EXPECT_EQ(read_console_char(), 'z');
    EXPECT_EQ(console_char_ready(), 0);

    queue_bytes({'a', 'Y', 'n'});
    EXPECT_EQ(ask_yes_no("Save changes to title"), 1);
    EXPECT_EQ(read_console_char(), 'n');
}

}  // namespace
