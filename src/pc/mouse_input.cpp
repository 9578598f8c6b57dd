#include "pc/mouse_input.h"

#include <algorithm>

#include "pc/adapter.h"

namespace {

uint16_t driver_unit(int position, int extent, uint16_t limit) {
    if (position <= 0 || extent <= 0) return 0;
    const int64_t unit = static_cast<int64_t>(position) * (limit + 1) / extent;
    return static_cast<uint16_t>(std::min<int64_t>(unit, limit));
}

}  // namespace

PointerSample pointer_sample_at(uint8_t bios_mode, int x, int width, int y, int height,
                                uint16_t buttons) {
    const BiosModeInfo* info = bios_mode_info(bios_mode);
    const uint16_t limit_x = info ? info->pointer_limit_x : 639;
    const uint16_t limit_y = info ? info->pointer_limit_y : 199;
    PointerSample sample;
    sample.buttons = buttons;
    sample.x = driver_unit(x, width, limit_x);
    sample.y = driver_unit(y, height, limit_y);
    return sample;
}
