// A service function the PC lacks is recorded, and every test of this
// executable fails if the program under test called one: the check runs
// after the test, in the process that ran it.
#include "pc/unhandled_calls.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pc/interrupts.h"
#include "support/editor_run.h"
#include "support/test_editor.h"

namespace {

class NoUnhandledCalls : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { clear_unhandled_calls(); }
    void OnTestEnd(const testing::TestInfo&) override {
        size_t count = 0;
        const UnhandledCall* calls = unhandled_calls(count);
        if (count == 0) return;
        std::ostringstream text;
        text << "the PC was called for functions it does not implement:";
        for (size_t i = 0; i < count; ++i)
            text << " INT " << std::hex << int(calls[i].interrupt) << "h function "
                 << calls[i].function << "h (" << std::dec << calls[i].count << "x)";
        ADD_FAILURE() << text.str();
    }
};

// Installed before main runs the tests.
const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new NoUnhandledCalls);
    return true;
}();

uint16_t call(EditSession& s, uint8_t number, uint16_t ax) {
    Registers regs;
    regs.ax.x = ax;
    raise_interrupt(s.pc, number, regs);
    return regs.ax.x;
}

TEST(UnhandledCalls, EachServiceRecordsWhatItDoesNotImplementAndChangesNothing) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        uint8_t interrupt;
        uint16_t ax;
        uint16_t recorded;
    };
    const Case cases[] = {
        {INT_VIDEO, 0x0E41, 0x0E},       {INT_VIDEO, 0x1015, 0x1015}, {INT_DOS, 0x4C00, 0x4C},
        {INT_MULTIPLEX, 0x4300, 0x4300}, {INT_MOUSE, 0x0004, 0x0004}, {0x16, 0x0000, 0x0000},
    };
    for (const Case& c : cases) {
        clear_unhandled_calls();
        EXPECT_EQ(call(s, c.interrupt, c.ax), c.ax);  // the registers come back as they went
        size_t count = 0;
        const UnhandledCall* calls = unhandled_calls(count);
        ASSERT_EQ(count, 1u) << int(c.interrupt) << " " << c.ax;
        EXPECT_EQ(calls[0].interrupt, c.interrupt);
        EXPECT_EQ(calls[0].function, c.recorded);
    }
    // What the services do implement is not recorded.
    clear_unhandled_calls();
    call(s, INT_VIDEO, 0x0F00);
    call(s, INT_DOS, 0x0B00);
    call(s, INT_MOUSE, 0x0000);
    EXPECT_EQ(unhandled_call_total(), 0u);
}

TEST(UnhandledCalls, TheRecordIsBoundedButCountsEveryCall) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    for (uint16_t f = 0x40; f < 0x40 + 3 * UNHANDLED_CALLS_KEPT; ++f) call(s, INT_DOS, f << 8);
    call(s, INT_DOS, 0x4000);
    size_t count = 0;
    const UnhandledCall* calls = unhandled_calls(count);
    EXPECT_EQ(count, UNHANDLED_CALLS_KEPT);
    EXPECT_EQ(calls[0].count, 2u);
    EXPECT_EQ(unhandled_call_total(), 3 * UNHANDLED_CALLS_KEPT + 1);
    clear_unhandled_calls();  // this test made them on purpose
}

// What a run of the program writes at exit comes back into the record of
// the test that ran it: the lines the program prints are the lines the
// test support reads.
TEST(UnhandledCalls, ARunOfTheProgramReportsItsCallsToTheTest) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    clear_unhandled_calls();
    call(s, INT_VIDEO, 0x0E41);
    call(s, INT_MOUSE, 0x0004);
    call(s, INT_MOUSE, 0x0004);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    print_unhandled_calls(out);
    std::rewind(out);
    std::string printed(256, '\0');
    printed.resize(std::fread(printed.data(), 1, printed.size(), out));
    std::fclose(out);
    clear_unhandled_calls();

    take_unhandled_calls_of_child("Could not load x.sna\n" + printed);
    size_t count = 0;
    const UnhandledCall* calls = unhandled_calls(count);
    ASSERT_EQ(count, 2u) << printed;
    EXPECT_EQ(calls[0].interrupt, INT_VIDEO);
    EXPECT_EQ(calls[0].function, 0x0Eu);
    EXPECT_EQ(calls[1].interrupt, INT_MOUSE);
    EXPECT_EQ(calls[1].function, 0x0004u);
    clear_unhandled_calls();  // made on purpose
}

}  // namespace
