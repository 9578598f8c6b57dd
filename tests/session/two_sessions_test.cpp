// Two editors in one process, each with its own PC and image: what one of
// them does (edits, screens, undo history, state) never shows in the other.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "image/game_memory.h"
#include "shell/command_loop.h"
#include "support/test_editor.h"

namespace {

// Runs the command loop on the session until its queued keys run out.
void run_until_keys_run_out(EditSession& s) {
    EXPECT_THROW(run_command_loop(s), TestInputExhausted);
}

TEST(TwoSessions, EditsScreensAndHistoriesStayWithTheirOwnSession) {
    auto first = make_test_editor();
    auto second = make_test_editor();
    EditSession& a = first->session;
    EditSession& b = second->session;
    demo_snapshot().poke_into_image(a.image);
    demo_snapshot().poke_into_image(b.image);
    a.image.history().clear();
    b.image.history().clear();
    ASSERT_EQ(enter_mode_for_test(a, MODE_VGA), 1);
    ASSERT_EQ(enter_mode_for_test(b, MODE_MDA), 1);

    // The first paints cell type 3 at the top left; the second moves to the
    // next level and walks right, painting nothing.
    queue_bytes(a, {'3', ' '});
    queue_bytes(b, {14, 0, 0x4D, 0, 0x4D});  // Ctrl+N, Right, Right
    run_until_keys_run_out(a);
    run_until_keys_run_out(b);

    EXPECT_EQ(a.image.peek_byte(level_map_address(a.image, 0)), 3);
    EXPECT_NE(b.image.peek_byte(level_map_address(b.image, 0)), 3);
    EXPECT_TRUE(a.image.history().can_undo());
    EXPECT_FALSE(b.image.history().can_undo());
    EXPECT_EQ(a.state.level, 0);
    EXPECT_EQ(b.state.level, 1);
    EXPECT_EQ(a.state.cursor_col, 0);
    EXPECT_EQ(b.state.cursor_col, 2);
    EXPECT_EQ(a.state.changed, 1);
    EXPECT_EQ(b.state.changed, 0);

    // Each PC shows its own mode and holds only its own drawing.
    EXPECT_EQ(a.pc.bios_mode(), 0x13);
    EXPECT_EQ(b.pc.bios_mode(), 0x07);
    const auto drawn = [](const SegmentMemory& m) {
        return std::any_of(m.begin(), m.end(), [](uint8_t v) { return v != 0; });
    };
    EXPECT_TRUE(drawn(a.pc.vga_memory));
    EXPECT_FALSE(drawn(b.pc.vga_memory));

    // An undo in the first leaves the second as it was.
    const std::vector<uint8_t> second_before = b.image.encode();
    ASSERT_TRUE(a.image.history().undo());
    EXPECT_NE(a.image.peek_byte(level_map_address(a.image, 0)), 3);
    EXPECT_EQ(b.image.encode(), second_before);
    EXPECT_FALSE(b.image.history().undo());
}

}  // namespace
