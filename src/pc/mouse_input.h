// What a host hands the mouse driver: pointer positions in its own screen
// terms, turned into the driver's units for the mode in force by the
// adapter table, and queued by the driver's rules.
#pragma once
#include <cstdint>

#include "pc/machine.h"

// The driver sample for the point (x, y) of a screen `width` x `height` units
// across (320 x 200 logical pixels, the 640 x 200 picture, ...), in the
// units of `bios_mode`: x * (limit + 1) / width, held at the screen's edges.
PointerSample pointer_sample_at(uint8_t bios_mode, int x, int width, int y, int height,
                                uint16_t buttons);
