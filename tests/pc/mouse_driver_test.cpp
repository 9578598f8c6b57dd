#include <gtest/gtest.h>

#include "pc/interrupts.h"
#include "pc/machine.h"
#include "support/editor_reset.h"

namespace {

Registers mouse(uint16_t function) {
    Registers regs;
    regs.ax.x = function;
    raise_interrupt(INT_MOUSE, regs);
    return regs;
}

TEST(MouseDriver, ResetReportsTheDriverOnlyWhenThereIsOne) {
    TestAdapter no_mouse;
    no_mouse.mouse = false;
    reset_editor(no_mouse);
    EXPECT_EQ(mouse(0x0000).ax.x, 0);
    reset_editor();
    const Registers regs = mouse(0x0000);
    EXPECT_EQ(regs.ax.x, 0xFFFF);
    EXPECT_GE(regs.bx.x, 2);
    EXPECT_EQ(machine.mouse.show_count, -1);  // hidden after a reset
}

TEST(MouseDriver, ShowAndHideKeepACounter) {
    reset_editor();
    mouse(0x0000);
    mouse(0x0002);
    mouse(0x0001);
    EXPECT_EQ(machine.mouse.show_count, -1);  // one hide needs one more show
    mouse(0x0001);
    mouse(0x0001);
    EXPECT_EQ(machine.mouse.show_count, 0);  // never above visible
}

TEST(MouseDriver, ReportsSamplesInOrderThenRepeatsTheLastClampedToTheScreen) {
    reset_editor();
    mouse(0x0000);
    push_pointer_sample({1, 5000, 300});
    push_pointer_sample({0, 10, 20});
    Registers r = mouse(0x0003);
    EXPECT_EQ(r.bx.x, 1);
    EXPECT_EQ(r.cx.x, 639);
    EXPECT_EQ(r.dx.x, 199);
    r = mouse(0x0003);
    EXPECT_EQ(r.bx.x, 0);
    EXPECT_EQ(r.cx.x, 10);
    r = mouse(0x0003);
    EXPECT_EQ(r.cx.x, 10);
    EXPECT_EQ(r.dx.x, 20);

    Registers set_mode;
    set_mode.ax.x = 0x0007;
    raise_interrupt(INT_VIDEO, set_mode);
    push_pointer_sample({1, 200, 200});
    r = mouse(0x0003);
    EXPECT_EQ(r.cx.x, 79);  // text mode reports cells, never row 25 or beyond
    EXPECT_EQ(r.dx.x, 24);
}

}  // namespace
