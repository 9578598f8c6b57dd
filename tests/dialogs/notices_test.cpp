// The notice and the help screen close on the first character typed and
// read nothing more: a key the console delivers as two bytes leaves its
// second byte for whoever reads next.
#include <gtest/gtest.h>

#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "input/keyboard.h"
#include "support/editor_reset.h"

namespace {

TEST(Notices, TwoByteKeyClosesWithItsFirstByteAndLeavesTheSecond) {
    const struct {
        const char* name;
        void (*open)();
    } dialogs[] = {{"notice", [] { notify("Saved."); }}, {"help", [] { show_help(); }}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        reset_editor();
        ASSERT_EQ(enter_mode_for_test(MODE_CGA), 1);
        queue_bytes({0, 0x3B});  // F1
        d.open();
        ASSERT_EQ(console_char_ready(), 1);
        EXPECT_EQ(read_console_char(), 0x3B);
        EXPECT_EQ(console_char_ready(), 0);
    }
}

TEST(Notices, AnyCharacterClosesAndOnlyOneIsRead) {
    reset_editor();
    ASSERT_EQ(enter_mode_for_test(MODE_MDA), 1);
    queue_bytes({27, 'k'});
    notify("Failed to reload");
    EXPECT_EQ(read_console_char(), 'k');
    queue_bytes({'N', 'y'});
    show_help();
    EXPECT_EQ(read_console_char(), 'y');
}

}  // namespace
