/*
 * Reads the keyboard through the DOS console functions, one to ask whether a key waits and one to
 * take it. Bytes queued by a test stand for typed keys, and an extended key is two of them, a zero
 * and a scan code. Byte 3 ends the program as Ctrl+C unless it is such a scan code, so the console
 * has to remember what the last read returned.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "pc/interrupts.h"
#include "pc/pc.h"
#include "support/test_editor.h"

namespace {

// Function 0Bh answers 0xFF in AL when a byte waits and 0x00 when none does. It takes nothing from
// the queue.
uint8_t status(EditSession& s) {
    Registers regs;
    regs.ax.set_h(0x0B);
    raise_interrupt(s.pc, INT_DOS, regs);
    return regs.ax.l();
}

uint8_t read_char(EditSession& s) {
    Registers regs;
    regs.ax.set_h(0x08);
    raise_interrupt(s.pc, INT_DOS, regs);
    return regs.ax.l();
}

TEST(DosConsole, StatusAndReadFollowTheKeyboardBuffer) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    EXPECT_EQ(status(s), 0x00);
    queue_bytes(s, {'a', 0, 0x48});
    EXPECT_EQ(status(s), 0xFF);
    EXPECT_EQ(read_char(s), 'a');
    EXPECT_EQ(read_char(s), 0);
    EXPECT_EQ(read_char(s), 0x48);
    EXPECT_EQ(status(s), 0x00);
    EXPECT_THROW(read_char(s), TestInputExhausted);  // a read waits for more
}

void exit_handler_marker() {
    // Goes to stderr because EXPECT_EXIT matches its pattern against what the child process writes
    // there.
    std::fputs("exit handler ran", stderr);
}

// Each block runs in a child process, so ending the program does not end the test run. The first
// break is found by a mere status check, and the handler's text proves that exit handlers ran. In
// the second the break is signalled from outside and wins over the x still waiting.
TEST(DosConsoleDeathTest, BreakKeysEndTheProgramThroughTheExitPath) {
    EXPECT_EXIT(
        {
            auto editor = make_test_editor();
            EditSession& s = editor->session;
            std::atexit(exit_handler_marker);
            queue_bytes(s, {3});
            status(s);
        },
        ::testing::ExitedWithCode(255), "exit handler ran");
    EXPECT_EXIT(
        {
            auto editor = make_test_editor();
            EditSession& s = editor->session;
            queue_bytes(s, {'x'});
            signal_break(s.pc);
            read_char(s);
        },
        ::testing::ExitedWithCode(255), "");
}

// After the 0 of an extended key comes a scan code: scan code 3 (Ctrl+2,
// which terminals send for Ctrl+Space and Ctrl+@) is a key, not Ctrl+C.
TEST(DosConsole, ScanCodeThreeIsAKeyNotABreak) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    // The zero is already gone when status is called, so the 3 now at the front can be told from
    // Ctrl+C only by remembering that read.
    queue_bytes(s, {0, 3, 'a', 0, 3});
    EXPECT_EQ(read_char(s), 0);
    EXPECT_EQ(status(s), 0xFF);
    EXPECT_EQ(read_char(s), 3);
    EXPECT_EQ(read_char(s), 'a');
    EXPECT_EQ(read_char(s), 0);
    EXPECT_EQ(read_char(s), 3);
    EXPECT_EQ(status(s), 0x00);
}

TEST(DosConsoleDeathTest, CtrlCRightAfterAnExtendedKeyStillBreaks) {
    EXPECT_EXIT(
        {
            auto editor = make_test_editor();
            EditSession& s = editor->session;
            queue_bytes(s, {0, 3, 3});
            read_char(s);
            read_char(s);
            status(s);
        },
        ::testing::ExitedWithCode(255), "");
}

}  // namespace
