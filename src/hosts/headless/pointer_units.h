// Logical positions (320 x 200 in every mode) turned into the mouse
// driver's units for the mode in force: pixels 0-639 x 0-199 in the graphics
// modes (x doubled), character cells 0-79 x 0-24 in mode 7. A position off
// the screen is held at its edge.
#pragma once
#include <cstdint>
#include "hosts/headless/script.h"
#include "pc/pc.h"

PointerSample driver_sample(uint8_t bios_mode, LogicalPoint point, uint16_t buttons);
