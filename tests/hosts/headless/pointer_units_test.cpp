/*
 * Checks the conversion of logical 320 x 200 positions into the units the mouse driver reports,
 * which depend on the video mode. A table pairs mode and point with the expected sample, including
 * points past the edge, which are held there and not refused.
 */
#include "hosts/headless/pointer_units.h"

#include <gtest/gtest.h>

TEST(PointerUnits, LogicalPositionsBecomeDriverUnitsOfTheMode) {
    struct Case {
        uint8_t mode;
        LogicalPoint point;
        uint16_t x, y;
    };
    // Doubling 319 gives 638, so 639 appears only when 640 or more is held back. In mode 7,
    // 100,100 becomes 100 / 4 = 25 and 100 / 8 = 12, the fraction dropped.
    const Case cases[] = {
        // Graphics modes: pixels, x doubled; held at 639 x 199.
        {BIOS_MODE_VGA_256, {0, 0}, 0, 0},
        {BIOS_MODE_VGA_256, {10, 20}, 20, 20},
        {BIOS_MODE_VGA_256, {319, 199}, 638, 199},
        {BIOS_MODE_VGA_256, {320, 200}, 639, 199},
        {BIOS_MODE_VGA_256, {65535, 65535}, 639, 199},
        {BIOS_MODE_CGA_320, {100, 50}, 200, 50},
        {BIOS_MODE_CGA_320, {400, 300}, 639, 199},
        // Mode 7: character cells, 4 x 8 logical units each; held at 79 x 24.
        {BIOS_MODE_MDA_TEXT, {0, 0}, 0, 0},
        {BIOS_MODE_MDA_TEXT, {3, 7}, 0, 0},
        {BIOS_MODE_MDA_TEXT, {4, 8}, 1, 1},
        {BIOS_MODE_MDA_TEXT, {100, 100}, 25, 12},
        {BIOS_MODE_MDA_TEXT, {319, 199}, 79, 24},
        {BIOS_MODE_MDA_TEXT, {320, 200}, 79, 24},
        {BIOS_MODE_MDA_TEXT, {65535, 65535}, 79, 24},
        // Any other mode counts as graphics.
        {BIOS_MODE_TEXT_COLOUR, {10, 20}, 20, 20},
    };
    for (const Case& c : cases) {
        PointerSample sample = driver_sample(c.mode, c.point, 1);
        SCOPED_TRACE(testing::Message()
                     << "mode " << int(c.mode) << " at " << c.point.x << "," << c.point.y);
        EXPECT_EQ(sample.x, c.x);
        EXPECT_EQ(sample.y, c.y);
        EXPECT_EQ(sample.buttons, 1);
    }
    EXPECT_EQ(driver_sample(BIOS_MODE_VGA_256, {5, 5}, 0).buttons, 0);
}
