#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "display/display_mode.h"
#include "pc/machine.h"
#include "pc/video_memory.h"
#include "support/editor_reset.h"

namespace {

void* refuse_allocation(uint32_t) {
    return nullptr;
}

TEST(DisplayModes, VgaLoadsItsPaletteAndScales) {
    reset_editor();
    ASSERT_EQ(enter_mode_for_test(MODE_VGA), 1);
    EXPECT_EQ(machine.video.mode, 0x13);
    EXPECT_EQ(machine.video.dac[6].red, 42);
    EXPECT_EQ(machine.video.dac[6].green, 42);
    EXPECT_EQ(machine.video.dac[6].blue, 0);
    EXPECT_EQ(machine.video.dac[8].red, 21);
    EXPECT_EQ(machine.video.dac[9].red, 0);  // bright colours have 0 in unlit components
    EXPECT_EQ(machine.video.dac[9].blue, 63);
    EXPECT_EQ(pointer_scale_x, -2);
    EXPECT_EQ(pointer_scale_y, 1);
    EXPECT_EQ(screen_save_buffer_size, 64000u);
}

TEST(DisplayModes, CgaAndMdaEntries) {
    reset_editor();
    ASSERT_EQ(enter_mode_for_test(MODE_CGA), 1);
    EXPECT_EQ(machine.video.mode, 0x04);
    EXPECT_EQ(machine.video.cga_colour_set, 1);
    EXPECT_EQ(pointer_scale_x, -2);
    EXPECT_EQ(screen_save_buffer_size, 16384u);

    reset_editor();
    ASSERT_EQ(enter_mode_for_test(MODE_MDA), 1);
    EXPECT_EQ(machine.video.mode, 0x07);
    EXPECT_EQ(pointer_scale_x, 4);
    EXPECT_EQ(pointer_scale_y, 8);
    EXPECT_EQ(screen_save_buffer_size, 4096u);
}

TEST(DisplayModes, RefusedModeAllocatesNothingAndFailedAllocationKeepsTheMode) {
    TestAdapter cga_only;
    cga_only.kind = AdapterKind::CGA;
    reset_editor(cga_only);
    EXPECT_EQ(enter_vga_mode(), 0);
    EXPECT_EQ(screen_save_buffer, nullptr);
    EXPECT_EQ(pointer_scale_x, 1);
    EXPECT_EQ(machine.video.mode, 0x03);

    allocate_screen_buffer = refuse_allocation;
    EXPECT_EQ(enter_cga_mode(), 0);
    allocate_screen_buffer = [](uint32_t bytes) { return std::malloc(bytes); };
    EXPECT_EQ(machine.video.mode, 0x04);  // the switch already happened
    EXPECT_EQ(screen_save_buffer, nullptr);
    EXPECT_EQ(pointer_scale_x, 1);
}

// Whatever is drawn between save and restore, the whole save area comes
// back, including the bytes behind the visible screen.
TEST(DisplayModes, SaveAndRestoreCoverTheWholeSaveArea) {
    struct Case {
        uint8_t mode;
        SegmentMemory* memory;
        uint32_t bytes;
    };
    const Case cases[] = {{MODE_VGA, &vga_memory, 64000},
                          {MODE_CGA, &cga_memory, 16384},
                          {MODE_MDA, &mda_memory, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        reset_editor();
        ASSERT_EQ(enter_mode_for_test(c.mode), 1);
        for (uint32_t i = 0; i < SEGMENT_BYTES; ++i)
            (*c.memory)[i] = static_cast<uint8_t>(i * 31 + 7);
        const SegmentMemory before = *c.memory;
        save_screen();
        c.memory->fill(0x5A);
        restore_screen();
        EXPECT_EQ(std::memcmp(c.memory->data(), before.data(), c.bytes), 0);
        EXPECT_EQ((*c.memory)[c.bytes], 0x5A);  // nothing beyond the save size is copied
    }
}

TEST(DisplayModes, SaveAndRestoreDoNothingWithoutAMode) {
    reset_editor();
    ASSERT_EQ(enter_mode_for_test(MODE_MDA), 1);
    mda_memory.fill(1);
    save_screen();
    DisplayMode = MODE_AUTO;
    mda_memory.fill(2);
    restore_screen();
    EXPECT_EQ(mda_memory[0], 2);
    // A buffer made for a smaller mode is never overrun.
    DisplayMode = MODE_VGA;
    save_screen();
    restore_screen();
    EXPECT_EQ(screen_save_size(), 64000u);
}

}  // namespace
