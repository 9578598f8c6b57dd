/*
 * Drives the mouse, the idle service and the command-key wait with queued input on a test machine.
 * The probes set flags in the session's input state, and pointer reads depend on the mouse flag.
 * Each pointer read stores its buttons and position in last_click, which callers consult after a
 * KEY_MOUSE result, so the tests check it after each step.
 */
#include <gtest/gtest.h>

#include "display/display_mode.h"
#include "input/command_key.h"
#include "input/idle.h"
#include "input/mouse.h"
#include "pc/pc.h"
#include "pc/video_memory.h"
#include "support/test_editor.h"

namespace {

TEST(Pointer, DriverUnitsBecomeLogicalCoordinatesInEveryMode) {
    struct Case {
        uint8_t mode;
        int x, y;
    };
    const Case cases[] = {{MODE_VGA, 319, 199}, {MODE_CGA, 137, 55}, {MODE_MDA, 316, 192}};
    for (const Case& c : cases) {
        auto editor = make_test_editor();
        EditSession& s = editor->session;
        ASSERT_EQ(enter_mode_for_test(s, c.mode), 1);
        queue_pointer(s, 1, c.x, c.y);
        ASSERT_EQ(read_pointer(s), 1);
        EXPECT_EQ(s.input.last_click.buttons, 1);
        EXPECT_EQ(s.input.last_click.x, c.x) << int(c.mode);
        EXPECT_EQ(s.input.last_click.y, c.y) << int(c.mode);
    }
    // A negative scale divides and drops the remainder: 639 / 2 gives 319. A positive one
    // multiplies: 0xFFFF * 4 is 0x3FFFC, cut to 0xFFFC.
    EXPECT_EQ(scale_pointer_coordinate(639, -2), 319);
    EXPECT_EQ(scale_pointer_coordinate(0xFFFF, 4), 0xFFFC);  // low 16 bits of the product
}

TEST(Pointer, WithoutADriverNothingIsEverRead) {
    TestAdapter no_mouse;
    no_mouse.mouse = false;
    auto editor = make_test_editor(no_mouse);
    EditSession& s = editor->session;
    ASSERT_EQ(enter_mode_for_test(s, MODE_VGA), 1);
    EXPECT_EQ(s.input.have_mouse, 0);
    // This sample has its button down and no release follows it, so the wait below can return only
    // because the mouse flag is 0. last_click must keep its zeros.
    queue_pointer_sample_for_test(s.pc, {1, 100, 100});
    EXPECT_EQ(read_pointer(s), 0);
    wait_pointer_release(s);
    EXPECT_EQ(s.input.last_click.buttons, 0);
    EXPECT_EQ(s.input.last_click.x, 0);
    EXPECT_EQ(s.input.last_click.y, 0);
}

// The probes look at the vector table first; the mouse probe then asks the
// driver, and only a driver that answers the reset makes the mouse usable.
TEST(Probes, VectorsAndTheResetDecideTheFlags) {
    struct Case {
        const char* what;
        bool driver;               // the host answers INT 33h
        uint16_t segment, offset;  // the vector put in the table
        int16_t probe_result, have_mouse;
    };
    // Either word of the vector being nonzero counts as a vector, so the two are tested apart. The
    // probe's result reports the vector alone; have_mouse also needs the driver's answer, which is
    // why the second case gives 1 and 0.
    const Case cases[] = {
        {"no vector", true, 0, 0, 0, 0},
        {"vector, no driver behind it", false, 0xC800, 0x0100, 1, 0},
        {"only the offset word", true, 0, 0x0100, 1, 1},
        {"only the segment word", true, 0xC800, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestAdapter adapter;
        adapter.mouse = c.driver;
        auto editor = make_test_editor(adapter);
        EditSession& s = editor->session;
        // Set after the editor is built and before the probe, so that the probe sees this case's
        // vector.
        s.pc.set_interrupt_vector(0x33, c.segment, c.offset);
        EXPECT_EQ(probe_mouse(s), c.probe_result);
        EXPECT_EQ(s.input.have_mouse, c.have_mouse);
    }

    struct IdleCase {
        const char* what;
        uint16_t segment, offset;
        int16_t flag;
    };
    const IdleCase idle_cases[] = {
        {"no vector", 0, 0, 0},
        {"only the offset word", 0, 0x0100, 1},
        {"only the segment word", 0xF000, 0, 1},
    };
    for (const IdleCase& c : idle_cases) {
        SCOPED_TRACE(c.what);
        auto editor = make_test_editor();
        EditSession& s = editor->session;
        s.pc.set_interrupt_vector(0x2F, c.segment, c.offset);
        probe_idle_service(s);
        EXPECT_EQ(s.input.have_idle_service, c.flag);
    }
}

TEST(CommandKey, AWaitingKeyWinsOverAHeldButton) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_EQ(enter_mode_for_test(s, MODE_VGA), 1);
    // The button is queued before the key, yet the key is returned first. The click is not lost:
    // the second call reports it.
    queue_pointer(s, 1, 40, 40);
    queue_bytes(s, {'t'});
    EXPECT_EQ(read_command_key(s), 't');
    EXPECT_EQ(read_command_key(s), KEY_MOUSE);
    EXPECT_EQ(s.input.last_click.x, 40);
    EXPECT_EQ(s.pc.mouse.show_count, -1);  // shown once and hidden once per call
}

TEST(CommandKey, AHeldButtonRepeatsUntilReleased) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_EQ(enter_mode_for_test(s, MODE_CGA), 1);
    queue_pointer(s, 1, 10, 20);
    queue_pointer(s, 1, 30, 20);
    queue_pointer(s, 1, 50, 20);
    // The two reads take the samples at 10 and 30. The release wait then passes the one at 50,
    // still held, and ends on this one, so the next command is the key and not another click.
    queue_pointer(s, 0, 60, 20);
    EXPECT_EQ(read_command_key(s), KEY_MOUSE);
    EXPECT_EQ(s.input.last_click.x, 10);
    EXPECT_EQ(read_command_key(s), KEY_MOUSE);
    EXPECT_EQ(s.input.last_click.x, 30);
    wait_pointer_release(s);
    EXPECT_EQ(s.input.last_click.x, 60);  // the position of the release
    queue_bytes(s, {'q'});
    EXPECT_EQ(read_command_key(s), 'q');
}

TEST(CommandKey, IdlesThroughTheMultiplexServiceWhileWaiting) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_EQ(enter_mode_for_test(s, MODE_VGA), 1);
    EXPECT_EQ(s.input.have_idle_service, 1);
    // With no key or button queued the call would wait forever; the exception is what ends it
    // here.
    EXPECT_THROW(read_command_key(s), TestInputExhausted);  // the idle call asked the host to wait
    TestAdapter no_idle;
    no_idle.idle = false;
    auto without = make_test_editor(no_idle);
    // No mode is entered on this editor, so the probe is called directly.
    probe_idle_service(without->session);
    EXPECT_EQ(without->session.input.have_idle_service, 0);
}

}  // namespace
