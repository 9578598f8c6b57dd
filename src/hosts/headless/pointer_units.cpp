#include "hosts/headless/pointer_units.h"

#include <algorithm>

PointerSample driver_sample(uint8_t bios_mode, LogicalPoint point, uint16_t buttons) {
    uint32_t x, y, limit_x, limit_y;
    if (bios_mode == BIOS_MODE_MDA_TEXT) {
        x = point.x / 4u, y = point.y / 8u;
        limit_x = 79, limit_y = 24;
    } else {
        x = point.x * 2u, y = point.y;
        limit_x = 639, limit_y = 199;
    }
    PointerSample sample;
    sample.buttons = buttons;
    sample.x = static_cast<uint16_t>(std::min(x, limit_x));
    sample.y = static_cast<uint16_t>(std::min(y, limit_y));
    return sample;
}
