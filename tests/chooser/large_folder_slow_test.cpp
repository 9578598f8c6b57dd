// The chooser on a folder of 100,000 snapshots: it lists the first 1,000 by
// name, says that there are more, and reaches the end of its list.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "chooser/chooser_screen.h"
#include "chooser/folder_listing.h"
#include "chooser/snapshot_chooser.h"
#include "support/chooser_screen_reader.h"
#include "support/editor_run.h"
#include "support/test_editor.h"

namespace {

// The chooser runs with its default cap, so the count in the status row and the last row must
// agree with the direct listing made first.
TEST(LargeFolder, TheFirstThousandOfAHundredThousandAreListed) {
    const std::string dir = make_temp_dir();
    // Made from the highest number down, so creation order cannot pass for name order. Six padded
    // digits make text order equal number order.
    for (int i = 99999; i >= 0; --i) {
        char name[32];
        std::snprintf(name, sizeof name, "/s%06d.sna", i);
        const int fd = ::open((dir + name).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const FolderListing listing = list_folder(dir);
    EXPECT_EQ(listing.entries.size(), MAX_LISTED_ENTRIES);
    // With the cap at 1000 this is 99000: the entries beyond it are counted, not dropped silently.
    EXPECT_EQ(listing.left_out, 100000u - MAX_LISTED_ENTRIES);
    EXPECT_EQ(listing.entries.front().name, "s000000.sna");
    EXPECT_EQ(listing.entries.back().name, "s000999.sna");

    const auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_TRUE(enter_mode_for_test(s, MODE_MDA));
    queue_bytes(s, {0, 0x4F});  // End
    // No leaving key is queued, so the chooser ends by running out of input, with its screen still
    // up to be read.
    EXPECT_THROW(choose_snapshot(s, dir), TestInputExhausted);
    EXPECT_EQ(shown_row(s, CHOOSER_STATUS_ROW).text, "The first 1000 of 100000 are listed");
    const ShownRow last = shown_row(s, CHOOSER_BELOW_ROW - 1);
    EXPECT_EQ(last.text, "s000999.sna");
    EXPECT_TRUE(last.reverse);
    std::filesystem::remove_all(dir);
}

}  // namespace
