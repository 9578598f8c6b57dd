// Presenting only on change: every byte the picture is made of counts, and
// nothing outside the visible screen does.
#include "hosts/screen_watch.h"

#include <gtest/gtest.h>

#include <memory>

#include "pc/video_memory.h"
#include "support/test_editor.h"

namespace {

// One row: make alters a single thing while mode is set, and seen tells whether the watch must
// report it.
struct Change {
    const char* name;
    uint8_t mode;
    void (*make)(Pc& pc);
    bool seen;
};

TEST(ScreenWatch, SeesWhatThePictureIsMadeOfAndNothingElse) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    // The offsets sit on the edges of the picture: 320 x 200 pixels end at byte 63999, the odd CGA
    // lines fill 100 x 80 = 8000 bytes from 0x2000, and a text screen takes 80 x 25 x 2 = 4000
    // bytes.
    const Change changes[] = {
        {"first VGA pixel", BIOS_MODE_VGA_256, [](Pc& pc) { pc.vga_memory[0] ^= 1; }, true},
        {"last VGA pixel", BIOS_MODE_VGA_256, [](Pc& pc) { pc.vga_memory[63999] ^= 1; }, true},
        {"VGA memory past the screen", BIOS_MODE_VGA_256, [](Pc& pc) { pc.vga_memory[64000] ^= 1; },
         false},
        {"a DAC register", BIOS_MODE_VGA_256, [](Pc& pc) { pc.video.dac[200].green ^= 1; }, true},
        {"CGA odd line bank", BIOS_MODE_CGA_320,
         [](Pc& pc) { pc.cga_memory[0x2000 + 7999] ^= 0x40; }, true},
        {"CGA colour set", BIOS_MODE_CGA_320, [](Pc& pc) { pc.video.cga_colour_set ^= 1; }, true},
        {"CGA background", BIOS_MODE_CGA_320, [](Pc& pc) { pc.video.cga_background ^= 1; }, true},
        {"MDA last attribute", BIOS_MODE_MDA_TEXT, [](Pc& pc) { pc.mda_memory[3999] ^= 0x08; },
         true},
        {"MDA past the screen", BIOS_MODE_MDA_TEXT, [](Pc& pc) { pc.mda_memory[4000] ^= 1; },
         false},
        {"VGA memory in mode 7", BIOS_MODE_MDA_TEXT, [](Pc& pc) { pc.vga_memory[10] ^= 1; }, false},
        {"colour text character", BIOS_MODE_TEXT_COLOUR, [](Pc& pc) { pc.cga_memory[0] ^= 1; },
         true},
        {"the mode", BIOS_MODE_TEXT_COLOUR, [](Pc& pc) { pc.video.mode = BIOS_MODE_MDA_TEXT; },
         true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // The machine is shared by all rows and keeps their changes, so each row sets its own mode
        // before the watch first looks.
        pc.video.mode = change.mode;
        ScreenWatch watch;
        EXPECT_TRUE(watch.changed(pc));  // nothing presented yet
        watch.remember(pc);
        EXPECT_FALSE(watch.changed(pc));
        change.make(pc);
        EXPECT_EQ(watch.changed(pc), change.seen);
        // Remembering again must settle the watch, whether or not the change was one it reports.
        watch.remember(pc);
        EXPECT_FALSE(watch.changed(pc));
        // After forget the next check reports a change although nothing in the machine has moved.
        watch.forget();
        EXPECT_TRUE(watch.changed(pc));
    }
}

}  // namespace
