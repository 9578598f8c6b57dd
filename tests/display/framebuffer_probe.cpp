/*
 * Lets tests set up, read and compare the simulated video memory without going through the drawing
 * code they check. The pixel and cell readers work out offsets from the layout of each mode, and
 * describe_offset goes the other way, from an offset back to a place on the screen.
 * segment_matches uses it to say where a comparison first failed. A typical test picks a mode,
 * fills the segments with a known byte, draws, and then reads single pixels or collects the
 * offsets that changed.
 */
#include "display/framebuffer_probe.h"

#include <cstdio>

#include "display/display_mode.h"

void fill_all_segments(EditSession& s, uint8_t value) {
    s.pc.vga_memory.fill(value);
    s.pc.cga_memory.fill(value);
    s.pc.mda_memory.fill(value);
}

// Sets the field that drawing goes by, without entering the mode, so no save buffer is made. It
// also zeroes all three segments, so a fill with another value has to come after it.
void select_mode(EditSession& s, uint8_t mode) {
    s.state.display_mode = mode;
    fill_all_segments(s, 0);
}

uint16_t cga_line_offset(int y) {
    return static_cast<uint16_t>((y % 2) * 0x2000 + (y / 2) * 80);
}

uint8_t vga_pixel(EditSession& s, int x, int y) {
    // The cast wraps the offset at 64 KB, so a coordinate off the screen still gives an index
    // within 16 bits.
    return s.pc.vga_memory[static_cast<uint16_t>(y * 320 + x)];
}

uint8_t cga_pixel(EditSession& s, int x, int y) {
    const uint8_t byte = s.pc.cga_memory[static_cast<uint16_t>(cga_line_offset(y) + x / 4)];
    // The leftmost pixel is in the top two bits. For x = 33 the shift is 4, and a byte of 0xCF
    // gives 0.
    return static_cast<uint8_t>((byte >> (6 - 2 * (x % 4))) & 3);
}

uint8_t mda_char(EditSession& s, int row, int column) {
    // A cell takes two bytes, the character first: cell (21, 70) is at (21 * 80 + 70) * 2 = 3500,
    // with its attribute at 3501.
    return s.pc.mda_memory[static_cast<uint16_t>((row * 80 + column) * 2)];
}

uint8_t mda_attribute(EditSession& s, int row, int column) {
    return s.pc.mda_memory[static_cast<uint16_t>((row * 80 + column) * 2 + 1)];
}

std::string describe_offset(uint8_t mode, uint32_t offset) {
    char text[120];
    switch (mode) {
    case MODE_VGA:
        if (offset < 64000) {
            std::snprintf(text, sizeof text, "VGA offset %u: pixel x=%u y=%u", offset, offset % 320,
                          offset / 320);
        } else {
            std::snprintf(text, sizeof text, "VGA offset %u: %u bytes past the visible screen",
                          offset, offset - 64000);
        }
        break;
    case MODE_CGA: {
        const uint32_t bank = (offset / 0x2000) % 2;
        const uint32_t within = offset % 0x2000;
        if (offset < 0x4000 && within < 8000) {
            const uint32_t y = (within / 80) * 2 + bank;
            const uint32_t x = (within % 80) * 4;
            std::snprintf(text, sizeof text, "CGA offset %u: %s bank, pixels x=%u-%u y=%u", offset,
                          bank ? "odd" : "even", x, x + 3, y);
        } else if (offset < 0x4000) {
            std::snprintf(text, sizeof text, "CGA offset %u: spare byte %u behind the %s bank",
                          offset, within - 8000, bank ? "odd" : "even");
        } else {
            std::snprintf(text, sizeof text, "CGA offset %u: past both banks", offset);
        }
        break;
    }
    case MODE_MDA:
        if (offset < 4000) {
            std::snprintf(text, sizeof text, "MDA offset %u: row %u column %u, %s byte", offset,
                          offset / 160, (offset % 160) / 2, offset % 2 ? "attribute" : "character");
        } else {
            std::snprintf(text, sizeof text, "MDA offset %u: %u bytes past the visible screen",
                          offset, offset - 4000);
        }
        break;
    default:
        std::snprintf(text, sizeof text, "offset %u", offset);
        break;
    }
    return text;
}

std::vector<uint32_t> offsets_not_holding(const SegmentMemory& segment, uint8_t value) {
    std::vector<uint32_t> found;
    for (uint32_t i = 0; i < segment.size(); ++i) {
        // A byte that was overwritten with the same value cannot be told apart and is not listed.
        if (segment[i] != value) found.push_back(i);
    }
    return found;
}

testing::AssertionResult segment_matches(uint8_t mode, const SegmentMemory& actual,
                                         const std::vector<uint8_t>& expected) {
    // The sizes must agree before the loop, which uses one index for both.
    if (expected.size() != actual.size()) {
        return testing::AssertionFailure()
               << "expected " << expected.size() << " bytes, the segment has " << actual.size();
    }
    uint32_t first = 0;
    uint32_t differing = 0;
    for (uint32_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            // Tested before the count goes up, so only the first difference sets the offset.
            if (differing == 0) first = i;
            ++differing;
        }
    }
    if (differing == 0) return testing::AssertionSuccess();
    char bytes[64];
    std::snprintf(bytes, sizeof bytes, "is 0x%02X, expected 0x%02X", actual[first],
                  expected[first]);
    return testing::AssertionFailure()
           << "first difference at " << describe_offset(mode, first) << ": " << bytes << "; "
           << differing << " bytes differ in all";
}
