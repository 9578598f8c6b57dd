// Every dialog puts back the screen it was opened over, byte for byte over
// the whole save area of the mode (the CGA banks' tails and the bytes after
// the monochrome screen included).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/box_screen.h"
#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "support/editor_reset.h"

namespace {

struct RestoreCase {
    const char* name;
    std::string keys;
    void (*open)();
};

TEST(DialogRestore, EveryDialogLeavesTheScreenAsItFoundIt) {
    const RestoreCase cases[] = {
        {"help", "xx", [] { show_help(); }},
        {"help closed on its first page", "\x1b", [] { show_help(); }},
        {"notice", " ", [] { notify("Failed to save snapshot"); }},
        {"confirm", "q\x1bY", [] { confirm("Upgrade to 48k game"); }},
        {"ask_yes_no", "\rn", [] { ask_yes_no("Save changes to title"); }},
    };
    for (uint8_t mode : {MODE_VGA, MODE_CGA, MODE_MDA}) {
        for (const RestoreCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(mode));
            reset_editor();
            ASSERT_EQ(enter_mode_for_test(mode), 1);
            fill_screen_with_pattern(0xC0FFEEu + mode);
            const std::vector<uint8_t> before = current_screen();
            queue_text(c.keys);
            c.open();
            EXPECT_EQ(first_difference(before, current_screen()), "");
        }
    }
}

}  // namespace
