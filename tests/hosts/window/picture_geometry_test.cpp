// Where the picture sits in the window and what the driver hears of a
// point of the window: whole scales of 640 x 480 letterboxed, smaller 4:3
// rectangles in small windows, pixel centres mapped to picture pixels, and
// the driver's units in each mode.
#if MMEDIT_HAVE_WINDOW
#include "hosts/window/picture_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(PictureGeometry, PictureRectIsTheLargestWholeScaleCentred) {
    struct Case {
        int width, height;
        PixelRect rect;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1279, 960, {319, 240, 640, 480}},   // one pixel short of scale 2: scale 1, centred
        {1920, 1080, {320, 60, 1280, 960}},  // a full HD screen: scale 2 with borders
        {1000, 700, {180, 110, 640, 480}},
        {3840, 2160, {640, 120, 2560, 1920}},
        // Smaller than scale 1: the largest 4:3 rectangle that fits.
        {320, 480, {0, 120, 320, 240}},
        {400, 200, {67, 0, 266, 200}},
        {639, 479, {0, 0, 638, 479}},
        {1, 1, {0, 0, 1, 1}},
        // No output at all: nothing to draw into.
        {0, 0, {0, 0, 0, 0}},
        {-5, 100, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(picture_rect(c.width, c.height), c.rect);
    }
}

TEST(PictureGeometry, StartingScaleFillsTheDesktopUnlessOneIsAsked) {
    EXPECT_EQ(starting_scale(3, 1024, 768, 64), 3);  // asked for: taken even when larger
    EXPECT_EQ(starting_scale(0, 1920, 1080, 64), 2);
    EXPECT_EQ(starting_scale(0, 1920, 1024, 64), 2);  // 960 + 64 fits exactly
    EXPECT_EQ(starting_scale(0, 1920, 1023, 64), 1);
    EXPECT_EQ(starting_scale(0, 3840, 2160, 64), 4);
    EXPECT_EQ(starting_scale(0, 1024, 768, 64), 1);
    EXPECT_EQ(starting_scale(0, 600, 400, 64), 1);  // never below 1
}

TEST(PictureGeometry, WindowPixelsMapToThePictureTheyShow) {
    const PixelRect whole{0, 0, 640, 480};
    EXPECT_EQ(picture_point(whole, 0, 0), (PicturePoint{0, 0}));
    EXPECT_EQ(picture_point(whole, 639, 479), (PicturePoint{639, 199}));
    EXPECT_EQ(picture_point(whole, 221, 221), (PicturePoint{221, 92}));
    // Picture row 1 starts 2.4 pixels down: pixel 2's centre (2.5) is in it.
    EXPECT_EQ(picture_point(whole, 0, 1).y, 0);
    EXPECT_EQ(picture_point(whole, 0, 2).y, 1);

    // In a letterboxed window the borders hold the pointer at the edge.
    const PixelRect boxed = picture_rect(1000, 700);
    EXPECT_EQ(picture_point(boxed, 180, 110), (PicturePoint{0, 0}));
    EXPECT_EQ(picture_point(boxed, 179, 109), (PicturePoint{0, 0}));
    EXPECT_EQ(picture_point(boxed, -50, -3000), (PicturePoint{0, 0}));
    EXPECT_EQ(picture_point(boxed, 819, 589), (PicturePoint{639, 199}));
    EXPECT_EQ(picture_point(boxed, 999, 699), (PicturePoint{639, 199}));
    EXPECT_EQ(picture_point(boxed, 100000, 100000), (PicturePoint{639, 199}));
    EXPECT_EQ(picture_point(PixelRect{}, 10, 10), (PicturePoint{0, 0}));
}

// Every picture row and column gets its share of the window and none is
// skipped, at a whole scale and in a window too small for one.
TEST(PictureGeometry, EveryPictureRowAndColumnIsShown) {
    for (const PixelRect rect :
         {picture_rect(1280, 960), picture_rect(1000, 700), picture_rect(400, 300)}) {
        SCOPED_TRACE(testing::Message() << rect.w << "x" << rect.h);
        std::vector<int> rows(200, 0), columns(640, 0);
        int last = -1;
        for (int py = rect.y; py < rect.y + rect.h; ++py) {
            const int row = picture_point(rect, rect.x, py).y;
            ASSERT_GE(row, last);
            ASSERT_LE(row, last + 1);
            last = row;
            ++rows[row];
        }
        EXPECT_EQ(last, 199);
        for (int px = rect.x; px < rect.x + rect.w; ++px)
            ++columns[picture_point(rect, px, rect.y).x];
        const double row_height = rect.h / 200.0;
        for (int count : rows) EXPECT_LE(std::abs(count - row_height), 1.0);
        if (rect.w >= 640) {
            for (int count : columns) EXPECT_EQ(count, rect.w / 640);
        }
    }
}

TEST(PictureGeometry, DriverUnitsFollowTheMode) {
    struct Case {
        uint8_t mode;
        PicturePoint point;
        uint16_t x, y;
    };
    const Case cases[] = {
        {BIOS_MODE_VGA_256, {0, 0}, 0, 0},
        {BIOS_MODE_VGA_256, {639, 199}, 639, 199},
        {BIOS_MODE_CGA_320, {333, 77}, 333, 77},
        {BIOS_MODE_TEXT_COLOUR, {333, 77}, 333, 77},
        // Mode 7 reports character cells.
        {BIOS_MODE_MDA_TEXT, {0, 0}, 0, 0},
        {BIOS_MODE_MDA_TEXT, {15, 7}, 1, 0},
        {BIOS_MODE_MDA_TEXT, {16, 8}, 2, 1},
        {BIOS_MODE_MDA_TEXT, {639, 199}, 79, 24},
        // A point off the picture is held at its edge.
        {BIOS_MODE_VGA_256, {-4, 250}, 0, 199},
        {BIOS_MODE_MDA_TEXT, {900, -1}, 79, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << int(c.mode) << " at " << c.point.x << "," << c.point.y);
        const PointerSample sample = driver_sample(c.mode, c.point, 5);
        EXPECT_EQ(sample.x, c.x);
        EXPECT_EQ(sample.y, c.y);
        EXPECT_EQ(sample.buttons, 5);
    }
}

}  // namespace
#endif
