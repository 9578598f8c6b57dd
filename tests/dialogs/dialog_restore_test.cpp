// Every dialog puts back the screen it was opened over, byte for byte over
// the whole save area of the mode (the CGA banks' tails and the bytes after
// the monochrome screen included).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/box_screen.h"
#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "shell/map_commands.h"
#include "support/test_editor.h"

namespace {

struct RestoreCase {
    const char* name;
    std::string keys;
    void (*open)(EditSession&);
};

TEST(DialogRestore, EveryDialogLeavesTheScreenAsItFoundIt) {
    const RestoreCase cases[] = {
        {"help", "xx", [](EditSession& s) { show_map_help(s); }},
        {"help closed on its first page", "\x1b", [](EditSession& s) { show_map_help(s); }},
        {"notice", " ", [](EditSession& s) { notify(s, "Failed to save snapshot"); }},
        {"confirm", "q\x1bY", [](EditSession& s) { confirm(s, "Upgrade to 48k game"); }},
        {"ask_yes_no", "\rn", [](EditSession& s) { ask_yes_no(s, "Save changes to title"); }},
    };
    for (uint8_t mode : {MODE_VGA, MODE_CGA, MODE_MDA}) {
        for (const RestoreCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(mode));
            auto editor = make_test_editor();
            EditSession& s = editor->session;
            ASSERT_EQ(enter_mode_for_test(s, mode), 1);
            fill_screen_with_pattern(s, 0xC0FFEEu + mode);
            const std::vector<uint8_t> before = current_screen(s);
            queue_text(s, c.keys);
            c.open(s);
            EXPECT_EQ(first_difference(s, before, current_screen(s)), "");
        }
    }
}

}  // namespace
