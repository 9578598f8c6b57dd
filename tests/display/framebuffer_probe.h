// Test helpers over the three framebuffers: put the segments into a known
// state, read pixels and text cells back in screen terms, and compare a whole
// segment with an expected one, naming the first difference by its screen
// position (x,y for VGA and CGA, row/column for MDA).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/video_memory.h"
#include "support/test_editor.h"

// Fills all three segments with one byte.
void fill_all_segments(EditSession& s, uint8_t value);
// Sets the display mode and clears all three segments to 0.
void select_mode(EditSession& s, uint8_t mode);

// Offset of the first byte of CGA pixel line y (even lines in the first bank).
uint16_t cga_line_offset(int y);

uint8_t vga_pixel(EditSession& s, int x, int y);
uint8_t cga_pixel(EditSession& s, int x, int y);  // the 2-bit pixel value 0-3
uint8_t mda_char(EditSession& s, int row, int column);
uint8_t mda_attribute(EditSession& s, int row, int column);

// The screen position that a segment offset stands for in a display mode.
std::string describe_offset(uint8_t mode, uint32_t offset);

// Offsets of a segment that do not hold `value`.
std::vector<uint32_t> offsets_not_holding(const SegmentMemory& segment, uint8_t value);

// Equal when `expected` has the segment's size and every byte matches; else
// the first differing offset with its screen position and the number of
// differing bytes.
testing::AssertionResult segment_matches(uint8_t mode, const SegmentMemory& actual,
                                         const std::vector<uint8_t>& expected);
