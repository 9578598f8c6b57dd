// The notice and the help screen close on one key typed and read nothing
// more: a key the console delivers as two bytes is taken whole, so its scan
// code never reaches the map screen as a letter command.
#include <gtest/gtest.h>

#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "input/keyboard.h"
#include "support/editor_reset.h"

namespace {

// The help screen's first page takes a whole key to turn to the second,
// which then closes like a notice.
TEST(Notices, TwoByteKeyClosesAndIsTakenWhole) {
    const struct {
        const char* name;
        void (*open)();
        int pages;
    } dialogs[] = {{"notice", [] { notify("Saved."); }, 1}, {"help", [] { show_help(); }, 2}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        reset_editor();
        ASSERT_EQ(enter_mode_for_test(MODE_CGA), 1);
        for (int page = 0; page < d.pages; ++page) queue_bytes({0, 0x48});  // Up
        queue_bytes({'x'});
        d.open();
        ASSERT_EQ(console_char_ready(), 1);
        EXPECT_EQ(read_console_char(), 'x');
        EXPECT_EQ(console_char_ready(), 0);
    }
}

TEST(Notices, AnyCharacterClosesAndOnlyOneIsRead) {
    reset_editor();
    ASSERT_EQ(enter_mode_for_test(MODE_MDA), 1);
    queue_bytes({27, 'k'});
    notify("Failed to reload");
    EXPECT_EQ(read_console_char(), 'k');
    queue_bytes({'N', 'x', 'y'});
    show_help();
    EXPECT_EQ(read_console_char(), 'y');
    // ESC on the first page closes the summary without the second page.
    queue_bytes({27, 'z'});
    show_help();
    EXPECT_EQ(read_console_char(), 'z');
}

}  // namespace
