// Presenting only on change: every byte the picture is made of counts, and
// nothing outside the visible screen does.
#include "hosts/screen_watch.h"

#include <gtest/gtest.h>

#include "pc/video_memory.h"
#include "support/editor_reset.h"

namespace {

struct Change {
    const char* name;
    uint8_t mode;
    void (*make)();
    bool seen;
};

TEST(ScreenWatch, SeesWhatThePictureIsMadeOfAndNothingElse) {
    const Change changes[] = {
        {"first VGA pixel", BIOS_MODE_VGA_256, [] { vga_memory[0] ^= 1; }, true},
        {"last VGA pixel", BIOS_MODE_VGA_256, [] { vga_memory[63999] ^= 1; }, true},
        {"VGA memory past the screen", BIOS_MODE_VGA_256, [] { vga_memory[64000] ^= 1; }, false},
        {"a DAC register", BIOS_MODE_VGA_256, [] { machine.video.dac[200].green ^= 1; }, true},
        {"CGA odd line bank", BIOS_MODE_CGA_320, [] { cga_memory[0x2000 + 7999] ^= 0x40; }, true},
        {"CGA colour set", BIOS_MODE_CGA_320, [] { machine.video.cga_colour_set ^= 1; }, true},
        {"CGA background", BIOS_MODE_CGA_320, [] { machine.video.cga_background ^= 1; }, true},
        {"MDA last attribute", BIOS_MODE_MDA_TEXT, [] { mda_memory[3999] ^= 0x08; }, true},
        {"MDA past the screen", BIOS_MODE_MDA_TEXT, [] { mda_memory[4000] ^= 1; }, false},
        {"VGA memory in mode 7", BIOS_MODE_MDA_TEXT, [] { vga_memory[10] ^= 1; }, false},
        {"colour text character", BIOS_MODE_TEXT_COLOUR, [] { cga_memory[0] ^= 1; }, true},
        {"the mode", BIOS_MODE_TEXT_COLOUR, [] { machine.video.mode = BIOS_MODE_MDA_TEXT; }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        reset_editor();
        machine.video.mode = change.mode;
        ScreenWatch watch;
        EXPECT_TRUE(watch.changed());  // nothing presented yet
        watch.remember();
        EXPECT_FALSE(watch.changed());
        change.make();
        EXPECT_EQ(watch.changed(), change.seen);
        watch.remember();
        EXPECT_FALSE(watch.changed());
        watch.forget();
        EXPECT_TRUE(watch.changed());
    }
}

}  // namespace
