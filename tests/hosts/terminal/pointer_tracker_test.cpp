// Mouse reports of the terminal as the pointer samples the program reads.
#include "hosts/terminal/pointer_tracker.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Bits of a sample's button mask, which are not the button codes in a report: there 0 is left, 1
// is middle and 2 is right, so code 1 becomes bit 4 and code 2 becomes bit 2.
constexpr uint16_t LEFT = 1, RIGHT = 2, MIDDLE = 4;
// Added to the button code when the pointer moves: 32 is a drag with the left button, 35 is
// movement with no button held.
constexpr uint16_t MOTION = 32;

// Also builds motion and the X10 release, code 3, since neither carries the release flag.
MouseReport press(uint16_t code, uint16_t column, uint16_t row) {
    return {code, column, row, false};
}
MouseReport release(uint16_t code, uint16_t column, uint16_t row) {
    return {code, column, row, true};
}

struct Step {
    MouseReport report;
    std::optional<PointerSample> sample;  // none: the report is not a sample
};

// The steps run in order on one tracker, so buttons pressed in one step stay held in the next.
struct TrackCase {
    const char* name;
    std::vector<Step> steps;
};

// Takes 0-based cells, from 0 to 79 across and 0 to 24 down.
PointerSample at(uint16_t buttons, uint16_t x, uint16_t y) {
    return PointerSample{buttons, x, y};
}

// A press must land inside the 80 x 25 cells to count. One at column 81 is ignored, and so are the
// motion and release after it, because no button was taken as held. A drag that began inside is
// clamped instead: column 200 gives x 79, and row 0 gives y 0. Modifier bits are ignored, so code
// 28 (16, 8 and 4) is still the left button.
TEST(PointerTrackerTest, ReportsBecomeSamplesInCells) {
    const std::vector<TrackCase> cases = {
        {"click: 1-based cells become 0-based",
         {{press(0, 12, 5), at(LEFT, 11, 4)}, {release(0, 12, 5), at(0, 11, 4)}}},
        {"drag follows every step",
         {{press(0, 3, 2), at(LEFT, 2, 1)},
          {press(MOTION | 0, 4, 2), at(LEFT, 3, 1)},
          {press(MOTION | 0, 5, 3), at(LEFT, 4, 2)},
          {release(0, 5, 3), at(0, 4, 2)}}},
        {"right and middle buttons have the driver's bits",
         {{press(2, 1, 1), at(RIGHT, 0, 0)},
          {press(1, 1, 1), at(RIGHT | MIDDLE, 0, 0)},
          {release(2, 1, 1), at(MIDDLE, 0, 0)},
          {release(1, 1, 1), at(0, 0, 0)}}},
        {"corners of the picture",
         {{press(0, 1, 1), at(LEFT, 0, 0)},
          {press(MOTION, 80, 25), at(LEFT, 79, 24)},
          {release(0, 80, 25), at(0, 79, 24)}}},
        {"modifier keys do not change a click",
         {{press(16 | 8 | 4, 10, 10), at(LEFT, 9, 9)}, {release(16, 10, 10), at(0, 9, 9)}}},
        {"press outside the picture is not a click",
         {{press(0, 81, 5), std::nullopt},
          {press(0, 5, 26), std::nullopt},
          {press(0, 65535, 65535), std::nullopt},
          {press(0, 0, 3), std::nullopt},
          {press(MOTION, 5, 5), std::nullopt},
          {release(0, 5, 5), std::nullopt}}},
        {"drag out of the picture is held at its edge",
         {{press(0, 78, 24), at(LEFT, 77, 23)},
          {press(MOTION, 200, 24), at(LEFT, 79, 23)},
          {press(MOTION, 65535, 65535), at(LEFT, 79, 24)},
          {release(0, 65535, 0), at(0, 79, 0)}}},
        {"wheel and extra buttons are not samples",
         {{press(64, 5, 5), std::nullopt},
          {press(65, 5, 5), std::nullopt},
          {press(128, 5, 5), std::nullopt},
          {release(64, 5, 5), std::nullopt}}},
        {"motion with nothing held is not a sample", {{press(MOTION | 3, 5, 5), std::nullopt}}},
        {"x10 release lets every button go",
         {{press(0, 2, 2), at(LEFT, 1, 1)},
          {press(2, 2, 2), at(LEFT | RIGHT, 1, 1)},
          {press(3, 6, 7), at(0, 5, 6)},
          {press(3, 6, 7), std::nullopt}}},
        {"release of a button never pressed changes nothing",
         {{press(0, 2, 2), at(LEFT, 1, 1)},
          {release(2, 3, 3), std::nullopt},
          {release(0, 3, 3), at(0, 2, 2)}}},
    };
    for (const TrackCase& c : cases) {
        PointerTracker tracker;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // Filled with values that no case expects, so a field that apply leaves unwritten
            // shows up as a mismatch.
            PointerSample sample{0xFFFF, 0xFFFF, 0xFFFF};
            const bool produced = tracker.apply(c.steps[i].report, sample);
            // Stops the whole test, because later steps build on this one's state and the lines
            // below read the expected sample, which must exist.
            ASSERT_EQ(produced, c.steps[i].sample.has_value()) << c.name << ", step " << i;
            // Without a sample the optional is empty and must not be dereferenced.
            if (!produced) continue;
            EXPECT_EQ(sample.buttons, c.steps[i].sample->buttons) << c.name << ", step " << i;
            EXPECT_EQ(sample.x, c.steps[i].sample->x) << c.name << ", step " << i;
            EXPECT_EQ(sample.y, c.steps[i].sample->y) << c.name << ", step " << i;
        }
    }
}

}  // namespace
