/*
 * Calls the emulated mouse driver through its interrupt and checks the registers it returns and
 * the counter it keeps. Samples are queued by hand, so the tests decide exactly what the driver
 * has to report. Each test that expects a driver resets it first, which sets the counter to a
 * known value.
 */
#include <gtest/gtest.h>

#include "pc/interrupts.h"
#include "pc/pc.h"
#include "support/test_editor.h"

namespace {

Registers mouse(EditSession& s, uint16_t function) {
    Registers regs;
    regs.ax.x = function;
    raise_interrupt(s.pc, INT_MOUSE, regs);
    return regs;
}

TEST(MouseDriver, ResetReportsTheDriverOnlyWhenThereIsOne) {
    TestAdapter no_mouse;
    no_mouse.mouse = false;
    {
        auto without = make_test_editor(no_mouse);
        // AX goes in as zero for the reset and must come back as zero, which tells a program there
        // is no mouse.
        EXPECT_EQ(mouse(without->session, 0x0000).ax.x, 0);
    }
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    const Registers regs = mouse(s, 0x0000);
    EXPECT_EQ(regs.ax.x, 0xFFFF);
    EXPECT_GE(regs.bx.x, 2);
    EXPECT_EQ(s.pc.mouse.show_count, -1);  // hidden after a reset
}

TEST(MouseDriver, ShowAndHideKeepACounter) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    mouse(s, 0x0000);
    // From -1 after the reset, the hide gives -2 and the show -1. Two more shows give 0 and again
    // 0.
    mouse(s, 0x0002);
    mouse(s, 0x0001);
    EXPECT_EQ(s.pc.mouse.show_count, -1);  // one hide needs one more show
    mouse(s, 0x0001);
    mouse(s, 0x0001);
    EXPECT_EQ(s.pc.mouse.show_count, 0);  // never above visible
}

TEST(MouseDriver, ReportsSamplesInOrderThenRepeatsTheLastClampedToTheScreen) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    mouse(s, 0x0000);
    // A sample is buttons, x and y. Each call to function 3 takes one, and 5000, 300 is cut to
    // 639, 199.
    queue_pointer_sample_for_test(s.pc, {1, 5000, 300});
    queue_pointer_sample_for_test(s.pc, {0, 10, 20});
    Registers r = mouse(s, 0x0003);
    EXPECT_EQ(r.bx.x, 1);
    EXPECT_EQ(r.cx.x, 639);
    EXPECT_EQ(r.dx.x, 199);
    r = mouse(s, 0x0003);
    EXPECT_EQ(r.bx.x, 0);
    EXPECT_EQ(r.cx.x, 10);
    r = mouse(s, 0x0003);
    EXPECT_EQ(r.cx.x, 10);
    EXPECT_EQ(r.dx.x, 20);

    // The mode changes without a new reset, so the limits must follow the current mode: 200, 200
    // now becomes 79, 24.
    Registers set_mode;
    set_mode.ax.x = 0x0007;
    raise_interrupt(s.pc, INT_VIDEO, set_mode);
    queue_pointer_sample_for_test(s.pc, {1, 200, 200});
    r = mouse(s, 0x0003);
    EXPECT_EQ(r.cx.x, 79);  // text mode reports cells, never row 25 or beyond
    EXPECT_EQ(r.dx.x, 24);
}

}  // namespace
