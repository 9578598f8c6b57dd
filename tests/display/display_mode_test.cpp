/*
 * Checks what entering a display mode sets up and what saving and restoring the screen copies.
 * Entering a mode switches the video hardware, then allocates the save buffer, and sets the
 * pointer scales once that has worked; the failure test pins down this order. The save and restore
 * tests then change video memory between the two calls and look at which bytes come back. The
 * number of bytes follows the session's display_mode, so some tests set that field directly to
 * part it from the buffer allocated earlier.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "display/display_mode.h"
#include "pc/pc.h"
#include "pc/video_memory.h"
#include "support/test_editor.h"

namespace {

// Stands in for the session's allocator and fails as malloc does, with a null pointer.
void* refuse_allocation(uint32_t) {
    return nullptr;
}

TEST(DisplayModes, VgaLoadsItsPaletteAndScales) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_EQ(enter_mode_for_test(s, MODE_VGA), 1);
    EXPECT_EQ(s.pc.video.mode, 0x13);
    // VGA palette components run from 0 to 63, so 42 is two thirds of full strength and 21 one
    // third.
    EXPECT_EQ(s.pc.video.dac[6].red, 42);
    EXPECT_EQ(s.pc.video.dac[6].green, 42);
    EXPECT_EQ(s.pc.video.dac[6].blue, 0);
    EXPECT_EQ(s.pc.video.dac[8].red, 21);
    EXPECT_EQ(s.pc.video.dac[9].red, 0);  // bright colours have 0 in unlit components
    EXPECT_EQ(s.pc.video.dac[9].blue, 63);
    EXPECT_EQ(s.screen.pointer_scale_x, -2);
    EXPECT_EQ(s.screen.pointer_scale_y, 1);
    EXPECT_EQ(s.screen.save_buffer_size, 64000u);
}

TEST(DisplayModes, CgaAndMdaEntries) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_EQ(enter_mode_for_test(s, MODE_CGA), 1);
    EXPECT_EQ(s.pc.video.mode, 0x04);
    EXPECT_EQ(s.pc.video.cga_colour_set, 1);
    EXPECT_EQ(s.screen.pointer_scale_x, -2);
    // The two banks of 0x2000 bytes in full, although the visible lines use 8000 bytes of each. In
    // the same way the 4096 of the monochrome mode take in 96 bytes after the 4000 shown.
    EXPECT_EQ(s.screen.save_buffer_size, 16384u);

    auto mda = make_test_editor();
    EditSession& t = mda->session;
    ASSERT_EQ(enter_mode_for_test(t, MODE_MDA), 1);
    EXPECT_EQ(t.pc.video.mode, 0x07);
    EXPECT_EQ(t.screen.pointer_scale_x, 4);
    EXPECT_EQ(t.screen.pointer_scale_y, 8);
    EXPECT_EQ(t.screen.save_buffer_size, 4096u);
}

TEST(DisplayModes, RefusedModeAllocatesNothingAndFailedAllocationKeepsTheMode) {
    TestAdapter cga_only;
    cga_only.kind = AdapterKind::CGA;
    auto editor = make_test_editor(cga_only);
    EditSession& s = editor->session;
    // A refused mode returns before anything changes: text mode 0x03 stays, there is no buffer and
    // the scales keep their value of 1.
    EXPECT_EQ(enter_vga_mode(s), 0);
    EXPECT_EQ(s.screen.save_buffer, nullptr);
    EXPECT_EQ(s.screen.pointer_scale_x, 1);
    EXPECT_EQ(s.pc.video.mode, 0x03);

    s.screen.allocate = refuse_allocation;
    EXPECT_EQ(enter_cga_mode(s), 0);
    s.screen.allocate = [](uint32_t bytes) { return std::malloc(bytes); };
    EXPECT_EQ(s.pc.video.mode, 0x04);  // the switch already happened
    EXPECT_EQ(s.screen.save_buffer, nullptr);
    EXPECT_EQ(s.screen.pointer_scale_x, 1);
}

// Whatever is drawn between save and restore, the whole save area comes
// back, including the bytes behind the visible screen.
TEST(DisplayModes, SaveAndRestoreCoverTheWholeSaveArea) {
    struct Case {
        uint8_t mode;
        SegmentMemory Pc::*memory;
        uint32_t bytes;
    };
    const Case cases[] = {{MODE_VGA, &Pc::vga_memory, 64000},
                          {MODE_CGA, &Pc::cga_memory, 16384},
                          {MODE_MDA, &Pc::mda_memory, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto editor = make_test_editor();
        EditSession& s = editor->session;
        SegmentMemory& memory = s.pc.*c.memory;
        ASSERT_EQ(enter_mode_for_test(s, c.mode), 1);
        // 31 is odd, so the pattern repeats only after 256 bytes and a copy shifted by a few bytes
        // would not match.
        for (uint32_t i = 0; i < SEGMENT_BYTES; ++i) memory[i] = static_cast<uint8_t>(i * 31 + 7);
        const SegmentMemory before = memory;
        save_screen(s);
        memory.fill(0x5A);
        restore_screen(s);
        EXPECT_EQ(std::memcmp(memory.data(), before.data(), c.bytes), 0);
        // The save sizes are multiples of 256, so the pattern had 7 at this offset. Finding 0x5A
        // shows that the restore stopped here.
        EXPECT_EQ(memory[c.bytes], 0x5A);  // nothing beyond the save size is copied
    }
}

TEST(DisplayModes, SaveAndRestoreDoNothingWithoutAMode) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_EQ(enter_mode_for_test(s, MODE_MDA), 1);
    s.pc.mda_memory.fill(1);
    save_screen(s);
    s.state.display_mode = MODE_AUTO;
    s.pc.mda_memory.fill(2);
    restore_screen(s);
    EXPECT_EQ(s.pc.mda_memory[0], 2);
    // A buffer made for a smaller mode is never overrun.
    s.state.display_mode = MODE_VGA;
    // The buffer still has the 4096 bytes of the monochrome mode, while display_mode now asks for
    // 64000. Both calls have to cope with that difference.
    save_screen(s);
    restore_screen(s);
    EXPECT_EQ(screen_save_size(s), 64000u);
}

}  // namespace
