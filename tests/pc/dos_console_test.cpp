#include <gtest/gtest.h>

#include <cstdlib>

#include "pc/interrupts.h"
#include "pc/machine.h"
#include "support/editor_reset.h"

namespace {

uint8_t status() {
    Registers regs;
    regs.ax.set_h(0x0B);
    raise_interrupt(INT_DOS, regs);
    return regs.ax.l();
}

uint8_t read_char() {
    Registers regs;
    regs.ax.set_h(0x08);
    raise_interrupt(INT_DOS, regs);
    return regs.ax.l();
}

TEST(DosConsole, StatusAndReadFollowTheKeyboardBuffer) {
    reset_editor();
    EXPECT_EQ(status(), 0x00);
    queue_bytes({'a', 0, 0x48});
    EXPECT_EQ(status(), 0xFF);
    EXPECT_EQ(read_char(), 'a');
    EXPECT_EQ(read_char(), 0);
    EXPECT_EQ(read_char(), 0x48);
    EXPECT_EQ(status(), 0x00);
    EXPECT_THROW(read_char(), TestInputExhausted);  // a read waits for more
}

void exit_handler_marker() {
    std::fputs("exit handler ran", stderr);
}

TEST(DosConsoleDeathTest, BreakKeysEndTheProgramThroughTheExitPath) {
    EXPECT_EXIT(
        {
            reset_editor();
            std::atexit(exit_handler_marker);
            queue_bytes({3});
            status();
        },
        ::testing::ExitedWithCode(255), "exit handler ran");
    EXPECT_EXIT(
        {
            reset_editor();
            queue_bytes({'x'});
            signal_break();
            read_char();
        },
        ::testing::ExitedWithCode(255), "");
}

// After the 0 of an extended key comes a scan code: scan code 3 (Ctrl+2,
// which terminals send for Ctrl+Space and Ctrl+@) is a key, not Ctrl+C.
TEST(DosConsole, ScanCodeThreeIsAKeyNotABreak) {
    reset_editor();
    queue_bytes({0, 3, 'a', 0, 3});
    EXPECT_EQ(read_char(), 0);
    EXPECT_EQ(status(), 0xFF);
    EXPECT_EQ(read_char(), 3);
    EXPECT_EQ(read_char(), 'a');
    EXPECT_EQ(read_char(), 0);
    EXPECT_EQ(read_char(), 3);
    EXPECT_EQ(status(), 0x00);
}

TEST(DosConsoleDeathTest, CtrlCRightAfterAnExtendedKeyStillBreaks) {
    EXPECT_EXIT(
        {
            reset_editor();
            queue_bytes({0, 3, 3});
            read_char();
            read_char();
            status();
        },
        ::testing::ExitedWithCode(255), "");
}

}  // namespace
