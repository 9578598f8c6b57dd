// The files a script asks for: a screenshot, a raw framebuffer dump and the
// text of the monochrome screen, each of the screen as it is now. Each
// returns false with a message in `error` when the file cannot be written
// whole; a screenshot or text file that fails is removed, never left half.
#pragma once
#include <cstdint>
#include <string>
#include "pc/pc.h"
#include "pc/video_memory.h"

bool write_screenshot(const Pc& pc, const std::string& path, std::string& error);
bool write_dump(Pc& pc, const std::string& path, std::string& error);
bool write_text(const Pc& pc, const std::string& path, std::string& error);

// Bytes a dump holds in a BIOS mode: 64,000 in 0x13, 16,384 in 4, 4,000 in
// the text modes 7 and 3; 0 in any other.
uint32_t dump_size(uint8_t bios_mode);

// The 25 rows of an 80 x 25 text screen as UTF-8, one row a line.
std::string screen_text(const SegmentMemory& memory);
