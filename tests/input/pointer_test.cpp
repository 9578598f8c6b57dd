#include <gtest/gtest.h>

#include "display/display_mode.h"
#include "input/command_key.h"
#include "input/idle.h"
#include "input/mouse.h"
#include "pc/machine.h"
#include "pc/video_memory.h"
#include "support/editor_reset.h"

namespace {

TEST(Pointer, DriverUnitsBecomeLogicalCoordinatesInEveryMode) {
    struct Case {
        uint8_t mode;
        int x, y;
    };
    const Case cases[] = {{MODE_VGA, 319, 199}, {MODE_CGA, 137, 55}, {MODE_MDA, 316, 192}};
    for (const Case& c : cases) {
        reset_editor();
        ASSERT_EQ(enter_mode_for_test(c.mode), 1);
        queue_pointer(1, c.x, c.y);
        ASSERT_EQ(read_pointer(), 1);
        EXPECT_EQ(last_click.buttons, 1);
        EXPECT_EQ(last_click.x, c.x) << int(c.mode);
        EXPECT_EQ(last_click.y, c.y) << int(c.mode);
    }
    EXPECT_EQ(scale_pointer_coordinate(639, -2), 319);
    EXPECT_EQ(scale_pointer_coordinate(0xFFFF, 4), 0xFFFC);  // low 16 bits of the product
}

TEST(Pointer, WithoutADriverNothingIsEverRead) {
    TestAdapter no_mouse;
    no_mouse.mouse = false;
    reset_editor(no_mouse);
    ASSERT_EQ(enter_mode_for_test(MODE_VGA), 1);
    EXPECT_EQ(have_mouse, 0);
    push_pointer_sample({1, 100, 100});
    EXPECT_EQ(read_pointer(), 0);
    wait_pointer_release();
    EXPECT_EQ(last_click.buttons, 0);
    EXPECT_EQ(last_click.x, 0);
    EXPECT_EQ(last_click.y, 0);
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
        reset_editor(adapter);
        set_interrupt_vector(0x33, c.segment, c.offset);
        EXPECT_EQ(probe_mouse(), c.probe_result);
        EXPECT_EQ(have_mouse, c.have_mouse);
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
        reset_editor();
        set_interrupt_vector(0x2F, c.segment, c.offset);
        probe_idle_service();
        EXPECT_EQ(have_idle_service, c.flag);
    }
}

TEST(CommandKey, AWaitingKeyWinsOverAHeldButton) {
    reset_editor();
    ASSERT_EQ(enter_mode_for_test(MODE_VGA), 1);
    queue_pointer(1, 40, 40);
    queue_bytes({'t'});
    EXPECT_EQ(read_command_key(), 't');
    EXPECT_EQ(read_command_key(), KEY_MOUSE);
    EXPECT_EQ(last_click.x, 40);
    EXPECT_EQ(machine.mouse.show_count, -1);  // shown once and hidden once per call
}

TEST(CommandKey, AHeldButtonRepeatsUntilReleased) {
    reset_editor();
    ASSERT_EQ(enter_mode_for_test(MODE_CGA), 1);
    queue_pointer(1, 10, 20);
    queue_pointer(1, 30, 20);
    queue_pointer(1, 50, 20);
    queue_pointer(0, 60, 20);
    EXPECT_EQ(read_command_key(), KEY_MOUSE);
    EXPECT_EQ(last_click.x, 10);
    EXPECT_EQ(read_command_key(), KEY_MOUSE);
    EXPECT_EQ(last_click.x, 30);
    wait_pointer_release();
    EXPECT_EQ(last_click.x, 60);  // the position of the release
    queue_bytes({'q'});
    EXPECT_EQ(read_command_key(), 'q');
}

TEST(CommandKey, IdlesThroughTheMultiplexServiceWhileWaiting) {
    reset_editor();
    ASSERT_EQ(enter_mode_for_test(MODE_VGA), 1);
    EXPECT_EQ(have_idle_service, 1);
    EXPECT_THROW(read_command_key(), TestInputExhausted);  // the idle call asked the host to wait
    TestAdapter no_idle;
    no_idle.idle = false;
    reset_editor(no_idle);
    probe_idle_service();
    EXPECT_EQ(have_idle_service, 0);
}

}  // namespace
