// The notice and the help screen close on one key typed and read nothing
// more: a key the console delivers as two bytes is taken whole, so its scan
// code never reaches the map screen as a letter command.
#include <gtest/gtest.h>

#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "input/keyboard.h"
#include "shell/map_commands.h"
#include "support/test_editor.h"

namespace {

// The help screen's first page takes a whole key to turn to the second,
// which then closes like a notice.
TEST(Notices, TwoByteKeyClosesAndIsTakenWhole) {
    const struct {
        const char* name;
        void (*open)(EditSession&);
        int pages;
    } dialogs[] = {{"notice", [](EditSession& s) { notify(s, "Saved."); }, 1},
                   {"help", [](EditSession& s) { show_map_help(s); }, 2}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        auto editor = make_test_editor();
        EditSession& s = editor->session;
        ASSERT_EQ(enter_mode_for_test(s, MODE_CGA), 1);
        for (int page = 0; page < d.pages; ++page) queue_bytes(s, {0, 0x48});  // Up
        queue_bytes(s, {'x'});
        d.open(s);
        ASSERT_EQ(console_char_ready(s), 1);
        EXPECT_EQ(read_console_char(s), 'x');
        EXPECT_EQ(console_char_ready(s), 0);
    }
}

TEST(Notices, AnyCharacterClosesAndOnlyOneIsRead) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_EQ(enter_mode_for_test(s, MODE_MDA), 1);
    queue_bytes(s, {27, 'k'});
    notify(s, "Failed to reload");
    EXPECT_EQ(read_console_char(s), 'k');
    queue_bytes(s, {'N', 'x', 'y'});
    show_map_help(s);
    EXPECT_EQ(read_console_char(s), 'y');
    // ESC on the first page closes the summary without the second page.
    queue_bytes(s, {27, 'z'});
    show_map_help(s);
    EXPECT_EQ(read_console_char(s), 'z');
}

}  // namespace
