// The pointer's path into the mouse driver: gaps in a drag filled to one
// character cell at most, idle motion coalesced, presses and releases kept,
// the queue bounded, only the latest state while the pointer is hidden; and
// a fast drag across the map reaching every cell.
#include "pc/mouse_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <set>
#include <utility>

#include "pc/interrupts.h"
#include "pc/power_on.h"
#include "support/test_editor.h"

namespace {

void mouse_function(Pc& pc, uint16_t function) {
    Registers regs;
    regs.ax.x = function;
    raise_interrupt(pc, INT_MOUSE, regs);
}

// The test editor's PC powered on afresh in `mode`, with the driver reset
// and its pointer shown or not.
void driver_in_mode(TestEditor& editor, uint8_t mode, bool shown) {
    power_on(editor.pc, &editor.host);
    Registers regs;
    regs.ax.x = mode;
    raise_interrupt(editor.pc, INT_VIDEO, regs);
    mouse_function(editor.pc, 0x0000);
    if (shown) mouse_function(editor.pc, 0x0001);
}

PointerSample sample(uint16_t buttons, uint16_t x, uint16_t y) {
    return PointerSample{buttons, x, y};
}

std::vector<std::vector<uint16_t>> listed(const std::deque<PointerSample>& pending) {
    std::vector<std::vector<uint16_t>> out;
    for (const PointerSample& s : pending) out.push_back({s.buttons, s.x, s.y});
    return out;
}

TEST(MouseInput, PositionsOfAnyScreenBecomeDriverUnitsHeldAtTheEdges) {
    struct Case {
        uint8_t mode;
        int x, width, y, height;
        uint16_t want_x, want_y;
    };
    const Case cases[] = {
        {BIOS_MODE_VGA_256, 160, 320, 100, 200, 320, 100},  // logical pixels, x doubled
        {BIOS_MODE_VGA_256, 319, 320, 199, 200, 638, 199},
        {BIOS_MODE_CGA_320, 639, 640, 199, 200, 639, 199},  // the picture
        {BIOS_MODE_MDA_TEXT, 319, 320, 199, 200, 79, 24},   // character cells
        {BIOS_MODE_MDA_TEXT, 15, 640, 15, 200, 1, 1},
        {BIOS_MODE_VGA_256, -5, 320, 900, 200, 0, 199},  // off the screen
        {BIOS_MODE_MDA_TEXT, 5000, 320, -1, 200, 79, 0},
    };
    for (const Case& c : cases) {
        const PointerSample s = pointer_sample_at(c.mode, c.x, c.width, c.y, c.height, 5);
        EXPECT_EQ(s.x, c.want_x) << int(c.mode) << " " << c.x;
        EXPECT_EQ(s.y, c.want_y) << int(c.mode) << " " << c.y;
        EXPECT_EQ(s.buttons, 5);
    }
}

TEST(MouseInput, PathsStepAtMostOneStepAndEndAtTheTarget) {
    EXPECT_TRUE(pointer_path({40, 40}, {40, 40}, 16, 8).empty());
    EXPECT_EQ(pointer_path({40, 40}, {56, 48}, 16, 8), (std::vector<PointerStep>{{56, 48}}));
    EXPECT_EQ(pointer_path({40, 40}, {57, 40}, 16, 8).size(), 2u);

    const std::pair<PointerStep, PointerStep> jumps[] = {
        {{8, 92}, {328, 92}},   {{328, 92}, {8, 92}},    {{0, 8}, {639, 199}},
        {{500, 190}, {20, 12}}, {{100, 10}, {103, 199}}, {{0, 0}, {1, 100}},
    };
    for (const auto& [from, to] : jumps) {
        SCOPED_TRACE(testing::Message()
                     << from.x << "," << from.y << " to " << to.x << "," << to.y);
        const std::vector<PointerStep> points = pointer_path(from, to, 16, 8);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.back(), to);
        PointerStep previous = from;
        for (const PointerStep& point : points) {
            EXPECT_LE(std::abs(point.x - previous.x), 16);
            EXPECT_LE(std::abs(point.y - previous.y), 8);
            EXPECT_GE(point.x, std::min(from.x, to.x));
            EXPECT_LE(point.x, std::max(from.x, to.x));
            EXPECT_GE(point.y, std::min(from.y, to.y));
            EXPECT_LE(point.y, std::max(from.y, to.y));
            previous = point;
        }
        // No more points than the longer axis needs in whole steps.
        const size_t needed = static_cast<size_t>(
            std::max({1, (std::abs(to.x - from.x) + 15) / 16, (std::abs(to.y - from.y) + 7) / 8}));
        EXPECT_EQ(points.size(), needed);
    }
}

TEST(MouseInput, QueueKeepsButtonsAndHeldMotionButCoalescesIdleMotion) {
    std::deque<PointerSample> pending;
    queue_pointer_sample(pending, sample(0, 10, 10));
    queue_pointer_sample(pending, sample(0, 20, 10));  // idle motion replaces idle motion
    queue_pointer_sample(pending, sample(0, 30, 10));
    queue_pointer_sample(pending, sample(1, 30, 10));  // press
    queue_pointer_sample(pending, sample(1, 30, 10));  // nothing new
    queue_pointer_sample(pending, sample(1, 46, 10));  // held motion is kept
    queue_pointer_sample(pending, sample(1, 62, 10));
    queue_pointer_sample(pending, sample(0, 62, 10));  // release
    queue_pointer_sample(pending, sample(3, 62, 10));  // both buttons: a change of buttons
    EXPECT_EQ(listed(pending),
              (std::vector<std::vector<uint16_t>>{
                  {0, 30, 10}, {1, 30, 10}, {1, 46, 10}, {1, 62, 10}, {0, 62, 10}, {3, 62, 10}}));
}

TEST(MouseInput, QueueStaysBoundedAndKeepsTheLatest) {
    std::deque<PointerSample> pending;
    queue_pointer_sample(pending, sample(1, 0, 0));
    for (uint32_t i = 1; i < 3 * POINTER_QUEUE_LIMIT; ++i)
        queue_pointer_sample(
            pending, sample(1, static_cast<uint16_t>(i % 640), static_cast<uint16_t>(i / 640)));
    EXPECT_EQ(pending.size(), POINTER_QUEUE_LIMIT);
    const uint32_t last = 3 * POINTER_QUEUE_LIMIT - 1;
    EXPECT_EQ(pending.back().x, last % 640);
    EXPECT_EQ(pending.back().y, last / 640);
    EXPECT_EQ(pending.front().buttons, 1);
    // A release when the queue is full still gets in, at the end.
    queue_pointer_sample(pending, sample(0, 5, 5));
    EXPECT_EQ(pending.size(), POINTER_QUEUE_LIMIT);
    EXPECT_EQ(pending.back().buttons, 0);
    EXPECT_EQ(pending.back().x, 5);
}

// The map cells (row, column) a run of samples falls on, as the editor
// reads them: logical x / 8, (y - 8) / 8, from driver units of `x_per`
// and `y_per` logical pixels.
std::set<std::pair<int, int>> cells_held(const std::deque<PointerSample>& pending, double x_per,
                                         int y_per) {
    std::set<std::pair<int, int>> cells;
    for (const PointerSample& s : pending) {
        if (s.buttons == 0) continue;
        const int x = static_cast<int>(s.x * x_per), y = s.y * y_per;
        if (y < 8) continue;
        cells.insert({(y - 8) / 8, x / 8});
    }
    return cells;
}

TEST(MouseInput, AFastDragReachesEveryCellOnItsWay) {
    struct Case {
        uint8_t mode;
        double x_per;  // logical pixels per driver unit
        int y_per;
    };
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    for (const Case c : {Case{BIOS_MODE_VGA_256, 0.5, 1}, Case{BIOS_MODE_CGA_320, 0.5, 1},
                         Case{BIOS_MODE_MDA_TEXT, 4, 8}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode));
        driver_in_mode(*editor, c.mode, true);
        auto at = [&](int x, int y, uint16_t buttons) {
            deliver_pointer_sample(s.pc, pointer_sample_at(c.mode, x, 320, y, 200, buttons));
        };
        at(28, 92, 0);  // row 10, column 3
        at(28, 92, 1);
        at(164, 92, 1);   // one jump to column 20
        at(164, 188, 1);  // and one down to row 22
        at(164, 188, 0);
        std::set<std::pair<int, int>> expected;
        for (int column = 3; column <= 20; ++column) expected.insert({10, column});
        for (int row = 10; row <= 22; ++row) expected.insert({row, 20});
        EXPECT_EQ(cells_held(s.pc.mouse.pending, c.x_per, c.y_per), expected);
        EXPECT_EQ(s.pc.mouse.pending.back().buttons, 0);
        EXPECT_EQ(last_delivered_pointer(s.pc).buttons, 0);
    }
}

TEST(MouseInput, APressWhereThePointerWasNeverSeenStartsTheTrailThere) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    driver_in_mode(*editor, BIOS_MODE_VGA_256, true);
    deliver_pointer_sample(s.pc, sample(1, 200, 50));
    // The pointer arrives there first, then the button goes down.
    EXPECT_EQ(listed(s.pc.mouse.pending),
              (std::vector<std::vector<uint16_t>>{{0, 200, 50}, {1, 200, 50}}));
    // A press of a second button while the first is held keeps both bits.
    deliver_pointer_sample(s.pc, sample(3, 200, 50));
    EXPECT_EQ(s.pc.mouse.pending.back().buttons, 3);
}

// With the pointer hidden the program only asks where it is now: a click
// made meanwhile leaves nothing behind but where the pointer ended up.
TEST(MouseInput, WithThePointerHiddenOnlyTheLatestStateWaits) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    driver_in_mode(*editor, BIOS_MODE_VGA_256, false);
    deliver_pointer_sample(s.pc, sample(0, 40, 40));
    deliver_pointer_sample(s.pc, sample(1, 40, 40));
    deliver_pointer_sample(s.pc, sample(1, 400, 40));  // no trail filled in
    deliver_pointer_sample(s.pc, sample(0, 400, 40));
    EXPECT_EQ(listed(s.pc.mouse.pending), (std::vector<std::vector<uint16_t>>{{0, 400, 40}}));
    // A button still held when the pointer is hidden stays held.
    deliver_pointer_sample(s.pc, sample(1, 410, 50));
    EXPECT_EQ(listed(s.pc.mouse.pending), (std::vector<std::vector<uint16_t>>{{1, 410, 50}}));

    // What was queued while it was shown is kept when it hides.
    driver_in_mode(*editor, BIOS_MODE_VGA_256, true);
    deliver_pointer_sample(s.pc, sample(1, 0, 40));
    deliver_pointer_sample(s.pc, sample(1, 64, 40));
    const size_t kept = s.pc.mouse.pending.size();
    mouse_function(s.pc, 0x0002);
    deliver_pointer_sample(s.pc, sample(0, 64, 40));
    ASSERT_EQ(s.pc.mouse.pending.size(), kept);
    EXPECT_EQ(listed(s.pc.mouse.pending).back(), (std::vector<uint16_t>{0, 64, 40}));
    EXPECT_EQ(listed(s.pc.mouse.pending)[kept - 2], (std::vector<uint16_t>{1, 48, 40}));
}

TEST(MouseInput, MotionWithNoButtonHeldIsNotFilledIn) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    driver_in_mode(*editor, BIOS_MODE_VGA_256, true);
    deliver_pointer_sample(s.pc, sample(0, 0, 0));
    deliver_pointer_sample(s.pc, sample(0, 639, 199));
    deliver_pointer_sample(s.pc, sample(0, 300, 100));
    EXPECT_EQ(listed(s.pc.mouse.pending), (std::vector<std::vector<uint16_t>>{{0, 300, 100}}));
}

// A trail never starts from where the pointer was in another mode: its
// units meant another place.
TEST(MouseInput, AModeChangeStartsTheTrailAfresh) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    driver_in_mode(*editor, BIOS_MODE_VGA_256, true);
    deliver_pointer_sample(s.pc, sample(1, 600, 190));
    Registers regs;
    regs.ax.x = BIOS_MODE_MDA_TEXT;
    raise_interrupt(s.pc, INT_VIDEO, regs);
    s.pc.mouse.pending.clear();
    deliver_pointer_sample(s.pc, sample(1, 2, 2));
    EXPECT_EQ(listed(s.pc.mouse.pending), (std::vector<std::vector<uint16_t>>{{1, 2, 2}}));
}

}  // namespace
