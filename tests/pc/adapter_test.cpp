// The adapter table: each BIOS mode's framebuffer and sizes, which adapter
// accepts which mode, and what the BIOS and the driver report from it.
#include "pc/adapter.h"

#include <gtest/gtest.h>

#include "pc/interrupts.h"
#include "pc/pc.h"
#include "pc/video_memory.h"
#include "support/test_editor.h"

namespace {

// Every row gets a new editor, so no mode or video state carries over from the row before. The
// table entry is checked first. The mode is then set through the video interrupt, to see that the
// BIOS and the pointer limits agree with that entry.
TEST(AdapterTable, ModesKeepTheirPicturesWhereTheBiosPutsThem) {
    struct Case {
        uint8_t mode;
        uint16_t segment;
        // A size in bytes, not pixels: a text screen takes two bytes a cell, so 80 * 25 * 2 is
        // 4000.
        uint32_t visible;
        uint8_t columns;
        // The largest coordinates the pointer may report, both inclusive. Mode 13h is 320 pixels
        // wide yet goes to 639, as x counts in half pixels. Colour text keeps the 639 by 199
        // range, while the MDA mode counts cells, 79 by 24.
        uint16_t limit_x, limit_y;
    };
    const Case cases[] = {
        {BIOS_MODE_VGA_256, VGA_SEGMENT, 320 * 200, 40, 639, 199},
        {BIOS_MODE_CGA_320, CGA_SEGMENT, 0x4000, 40, 639, 199},
        {BIOS_MODE_MDA_TEXT, MDA_SEGMENT, 80 * 25 * 2, 80, 79, 24},
        {BIOS_MODE_TEXT_COLOUR, CGA_SEGMENT, 80 * 25 * 2, 80, 639, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const BiosModeInfo* info = bios_mode_info(c.mode);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->segment, c.segment);
        auto editor = make_test_editor();
        EditSession& s = editor->session;
        EXPECT_NE(s.pc.segment_memory(info->segment), nullptr);
        EXPECT_EQ(info->visible_bytes, c.visible);
        EXPECT_LE(info->visible_bytes, SEGMENT_BYTES);

        // What the BIOS and the mouse driver report in the mode.
        Registers regs;
        // The mode number fills AL and leaves AH zero, which selects the set-mode function. The
        // 0x0F00 below asks for the current mode, answered with the mode in AL and the columns in
        // AH.
        regs.ax.x = c.mode;
        raise_interrupt(s.pc, INT_VIDEO, regs);
        regs.ax.x = 0x0F00;
        raise_interrupt(s.pc, INT_VIDEO, regs);
        EXPECT_EQ(regs.ax.l(), c.mode);
        EXPECT_EQ(regs.ax.h(), c.columns);
        EXPECT_EQ(pointer_limit_x(s.pc), c.limit_x);
        EXPECT_EQ(pointer_limit_y(s.pc), c.limit_y);
    }
    EXPECT_EQ(bios_mode_info(0x12), nullptr);
    EXPECT_EQ(bios_mode_info(0x00), nullptr);
}

TEST(AdapterTable, EachKindAcceptsItsModesAndPowersOnInItsOwn) {
    struct Case {
        AdapterKind kind;
        // The expected answers for modes 13h, 04h, 07h and 03h, in that order.
        bool vga, cga, mda, colour_text;
        uint8_t power_on;
    };
    // The last two rows power on in colour text although they refuse that mode when asked for it,
    // so a power-on mode need not be among the modes an adapter accepts.
    const Case cases[] = {
        {AdapterKind::VGA, true, true, true, true, BIOS_MODE_TEXT_COLOUR},
        {AdapterKind::CGA, false, true, false, true, BIOS_MODE_TEXT_COLOUR},
        {AdapterKind::MDA, false, false, true, false, BIOS_MODE_MDA_TEXT},
        {AdapterKind::NONE, false, false, false, false, BIOS_MODE_TEXT_COLOUR},
        {AdapterKind::TEXT_TERMINAL, false, false, true, false, BIOS_MODE_TEXT_COLOUR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(adapter_info(c.kind).name);
        EXPECT_EQ(adapter_accepts_mode(c.kind, BIOS_MODE_VGA_256), c.vga);
        EXPECT_EQ(adapter_accepts_mode(c.kind, BIOS_MODE_CGA_320), c.cga);
        EXPECT_EQ(adapter_accepts_mode(c.kind, BIOS_MODE_MDA_TEXT), c.mda);
        EXPECT_EQ(adapter_accepts_mode(c.kind, BIOS_MODE_TEXT_COLOUR), c.colour_text);
        EXPECT_FALSE(adapter_accepts_mode(c.kind, 0x12));
        EXPECT_EQ(adapter_info(c.kind).power_on_mode, c.power_on);
        // Every mode an adapter accepts is one the table describes.
        for (uint8_t i = 0; i < adapter_info(c.kind).mode_count; ++i)
            EXPECT_NE(bios_mode_info(adapter_info(c.kind).modes[i]), nullptr);
    }
}

}  // namespace
