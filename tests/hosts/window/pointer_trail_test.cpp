// The pointer's path into the mouse driver: gaps in a drag filled to one
// map cell at most, idle motion coalesced, presses and releases kept, the
// queue bounded; and a fast drag across the map reaching every cell.
#if MMEDIT_HAVE_WINDOW
#include "hosts/window/pointer_trail.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <set>
#include <utility>

namespace {

TEST(PointerTrail, TrailPointsStepAtMostOneCellAndEndAtTheTarget) {
    EXPECT_TRUE(trail_points({40, 40}, {40, 40}).empty());
    EXPECT_EQ(trail_points({40, 40}, {56, 48}),
              (std::vector<PicturePoint>{{56, 48}}));  // one cell each way
    EXPECT_EQ(trail_points({40, 40}, {57, 40}).size(), 2u);

    const std::pair<PicturePoint, PicturePoint> jumps[] = {
        {{8, 92}, {328, 92}},     // across twenty cells of one row
        {{328, 92}, {8, 92}},     // and back
        {{0, 8}, {639, 199}},     // corner to corner
        {{500, 190}, {20, 12}},   // up and to the left
        {{100, 10}, {103, 199}},  // straight down
        {{0, 0}, {1, 100}},
    };
    for (const auto& [from, to] : jumps) {
        SCOPED_TRACE(testing::Message()
                     << from.x << "," << from.y << " to " << to.x << "," << to.y);
        const std::vector<PicturePoint> points = trail_points(from, to);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.back(), to);
        PicturePoint previous = from;
        for (const PicturePoint& point : points) {
            EXPECT_LE(std::abs(point.x - previous.x), MAP_CELL_PICTURE_WIDTH);
            EXPECT_LE(std::abs(point.y - previous.y), MAP_CELL_PICTURE_HEIGHT);
            // Every point lies within the box the two ends span.
            EXPECT_GE(point.x, std::min(from.x, to.x));
            EXPECT_LE(point.x, std::max(from.x, to.x));
            EXPECT_GE(point.y, std::min(from.y, to.y));
            EXPECT_LE(point.y, std::max(from.y, to.y));
            previous = point;
        }
        // No more points than the longer axis needs in whole cells.
        const size_t needed = static_cast<size_t>(std::max(
            {1, (std::abs(to.x - from.x) + MAP_CELL_PICTURE_WIDTH - 1) / MAP_CELL_PICTURE_WIDTH,
             (std::abs(to.y - from.y) + MAP_CELL_PICTURE_HEIGHT - 1) / MAP_CELL_PICTURE_HEIGHT}));
        EXPECT_EQ(points.size(), needed);
    }
}

PointerSample sample(uint16_t buttons, uint16_t x, uint16_t y) {
    return PointerSample{buttons, x, y};
}

std::vector<std::vector<uint16_t>> listed(const std::deque<PointerSample>& pending) {
    std::vector<std::vector<uint16_t>> out;
    for (const PointerSample& s : pending) out.push_back({s.buttons, s.x, s.y});
    return out;
}

TEST(PointerTrail, QueueKeepsButtonsAndHeldMotionButCoalescesIdleMotion) {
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

TEST(PointerTrail, QueueStaysBoundedAndKeepsTheLatest) {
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
// reads them in the graphics modes: picture x / 16, (y - 8) / 8.
std::set<std::pair<int, int>> cells_held(const std::deque<PointerSample>& pending, int column_units,
                                         int row_units) {
    std::set<std::pair<int, int>> cells;
    for (const PointerSample& s : pending) {
        if (s.buttons == 0) continue;
        const int x = s.x * column_units, y = s.y * row_units;  // back to picture pixels
        if (y < 8) continue;
        cells.insert({(y - 8) / 8, x / 16});
    }
    return cells;
}

TEST(PointerTrail, AFastDragReachesEveryCellOnItsWay) {
    struct Case {
        uint8_t mode;
        int column_units, row_units;  // picture pixels per driver unit
    };
    for (const Case c : {Case{BIOS_MODE_VGA_256, 1, 1}, Case{BIOS_MODE_CGA_320, 1, 1},
                         Case{BIOS_MODE_MDA_TEXT, 8, 8}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode));
        std::deque<PointerSample> pending;
        PointerTrail trail;
        trail.move({56, 92}, c.mode, pending);  // row 10, column 3
        trail.set_buttons(1, {56, 92}, c.mode, pending);
        trail.move({328, 92}, c.mode, pending);   // one jump to column 20
        trail.move({328, 188}, c.mode, pending);  // and one down to row 22
        trail.set_buttons(0, {328, 188}, c.mode, pending);
        std::set<std::pair<int, int>> expected;
        for (int column = 3; column <= 20; ++column) expected.insert({10, column});
        for (int row = 10; row <= 22; ++row) expected.insert({row, 20});
        EXPECT_EQ(cells_held(pending, c.column_units, c.row_units), expected);
        EXPECT_EQ(pending.back().buttons, 0);
        EXPECT_EQ(trail.buttons(), 0);
    }
}

TEST(PointerTrail, APressWhereThePointerWasNeverSeenStartsTheTrailThere) {
    std::deque<PointerSample> pending;
    PointerTrail trail;
    trail.set_buttons(1, {200, 50}, BIOS_MODE_VGA_256, pending);
    // The pointer arrives there first, then the button goes down.
    EXPECT_EQ(listed(pending), (std::vector<std::vector<uint16_t>>{{0, 200, 50}, {1, 200, 50}}));
    // A press of a second button while the first is held keeps both bits.
    trail.set_buttons(3, {200, 50}, BIOS_MODE_VGA_256, pending);
    EXPECT_EQ(pending.back().buttons, 3);
}

// With the pointer hidden the program only asks where it is now: a click
// made meanwhile leaves nothing behind but where the pointer ended up.
TEST(PointerTrail, WithThePointerHiddenOnlyTheLatestStateWaits) {
    std::deque<PointerSample> pending;
    PointerTrail trail;
    trail.move({40, 40}, BIOS_MODE_VGA_256, pending, true);
    trail.set_buttons(1, {40, 40}, BIOS_MODE_VGA_256, pending, true);
    trail.move({400, 40}, BIOS_MODE_VGA_256, pending, true);  // no trail filled in
    trail.set_buttons(0, {400, 40}, BIOS_MODE_VGA_256, pending, true);
    EXPECT_EQ(listed(pending), (std::vector<std::vector<uint16_t>>{{0, 400, 40}}));
    // A button still held when the pointer is hidden stays held.
    trail.set_buttons(1, {410, 50}, BIOS_MODE_VGA_256, pending, true);
    EXPECT_EQ(listed(pending), (std::vector<std::vector<uint16_t>>{{1, 410, 50}}));
    // What was queued while it was shown is kept when it hides.
    std::deque<PointerSample> shown;
    PointerTrail drag;
    drag.set_buttons(1, {0, 40}, BIOS_MODE_VGA_256, shown);
    drag.move({64, 40}, BIOS_MODE_VGA_256, shown);
    const size_t kept = shown.size();
    drag.set_buttons(0, {64, 40}, BIOS_MODE_VGA_256, shown, true);
    ASSERT_EQ(shown.size(), kept);
    EXPECT_EQ(listed(shown).back(), (std::vector<uint16_t>{0, 64, 40}));
    EXPECT_EQ(listed(shown)[kept - 2], (std::vector<uint16_t>{1, 48, 40}));
}

TEST(PointerTrail, MotionWithNoButtonHeldIsNotFilledIn) {
    std::deque<PointerSample> pending;
    PointerTrail trail;
    trail.move({0, 0}, BIOS_MODE_VGA_256, pending);
    trail.move({639, 199}, BIOS_MODE_VGA_256, pending);
    trail.move({300, 100}, BIOS_MODE_VGA_256, pending);
    EXPECT_EQ(listed(pending), (std::vector<std::vector<uint16_t>>{{0, 300, 100}}));
}

}  // namespace
#endif
