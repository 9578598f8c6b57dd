// Level pictures drawn on screens of their own: two screens on two
// snapshots, used in turn, draw what each draws alone, and drawing leaves
// the image it reads as it was.
#include "exchange/level_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/display_mode.h"
#include "exchange/exchange_helpers.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"

namespace {

bool same_picture(const IndexedPicture& a, const IndexedPicture& b) {
    return a.width == b.width && a.height == b.height && a.palette == b.palette &&
           a.pixels == b.pixels;
}

TEST(PictureScreen, TwoScreensOnTwoSnapshotsDrawAsEachDoesAlone) {
    const auto demo = demo_snapshot().image();
    const auto varied = varied_48k_snapshot().image();
    for (const uint8_t mode : {MODE_VGA, MODE_CGA, MODE_MDA}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Each alone, on a screen of its own.
        std::vector<IndexedPicture> alone;
        for (SnapshotImage* image : {demo.get(), varied.get()}) {
            PictureScreen screen(*image);
            ASSERT_TRUE(screen.start(mode));
            for (int level = 0; level < 4; ++level)
                alone.push_back(screen.level_picture(level, 1, PictureAspect::SQUARE));
        }
        // The two side by side, a level of one between two of the other.
        const std::vector<uint8_t> demo_before = image_file(*demo);
        const std::vector<uint8_t> varied_before = image_file(*varied);
        PictureScreen first(*demo), second(*varied);
        ASSERT_TRUE(first.start(mode));
        ASSERT_TRUE(second.start(mode));
        for (int level = 0; level < 4; ++level) {
            EXPECT_TRUE(same_picture(first.level_picture(level, 1, PictureAspect::SQUARE),
                                     alone[static_cast<size_t>(level)]))
                << "demo level " << level;
            EXPECT_TRUE(same_picture(second.level_picture(level, 1, PictureAspect::SQUARE),
                                     alone[static_cast<size_t>(4 + level)]))
                << "varied level " << level;
        }
        EXPECT_EQ(image_file(*demo), demo_before);
        EXPECT_EQ(image_file(*varied), varied_before);
    }
    // The snapshots differ, so the pictures must too: the check above
    // cannot pass by drawing one snapshot for both.
    PictureScreen first(*demo), second(*varied);
    ASSERT_TRUE(first.start(MODE_VGA));
    ASSERT_TRUE(second.start(MODE_VGA));
    EXPECT_FALSE(same_picture(first.level_picture(0, 1, PictureAspect::SQUARE),
                              second.level_picture(0, 1, PictureAspect::SQUARE)));
}

}  // namespace
