/*
 * Hands a position on the script's 320 x 200 grid to pointer_sample_at for conversion to the given
 * mode.
 */
#include "hosts/headless/pointer_units.h"

#include "pc/mouse_input.h"

namespace {
constexpr int LOGICAL_WIDTH = 320;
constexpr int LOGICAL_HEIGHT = 200;
}  // namespace

PointerSample driver_sample(uint8_t bios_mode, LogicalPoint point, uint16_t buttons) {
    return pointer_sample_at(bios_mode, point.x, LOGICAL_WIDTH, point.y, LOGICAL_HEIGHT, buttons);
}
