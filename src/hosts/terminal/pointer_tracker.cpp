#include "hosts/terminal/pointer_tracker.h"

#include <algorithm>

namespace {

constexpr uint16_t BUTTON_BITS = 0x03;
constexpr uint16_t NO_BUTTON = 0x03;  // X10 release, or motion with nothing held
constexpr uint16_t MOTION = 0x20;
constexpr uint16_t WHEEL_OR_EXTRA = 0x40 | 0x80;

// The terminal numbers left, middle, right as 0, 1, 2; the driver's mask
// has left in bit 0, right in bit 1, middle in bit 2.
uint16_t driver_bit(uint16_t terminal_button) {
    switch (terminal_button) {
    case 0:
        return 0x01;
    case 1:
        return 0x04;
    case 2:
        return 0x02;
    default:
        return 0;
    }
}

uint16_t cell_index(uint16_t one_based, uint16_t cells) {
    return static_cast<uint16_t>(std::clamp<uint16_t>(one_based, 1, cells) - 1);
}

}  // namespace

bool PointerTracker::apply(const MouseReport& report, PointerSample& sample) {
    if (report.code & WHEEL_OR_EXTRA) return false;
    const uint16_t button = report.code & BUTTON_BITS;
    const bool motion = (report.code & MOTION) != 0;
    const uint16_t before = held_;

    if (report.release) {
        held_ = static_cast<uint16_t>(held_ & ~driver_bit(button));
        if (button == NO_BUTTON) held_ = 0;
        if (held_ == before) return false;
    } else if (!motion && button == NO_BUTTON) {
        held_ = 0;  // X10 has one release for every button
        if (before == 0) return false;
    } else if (motion) {
        if (held_ == 0) return false;
    } else {
        const bool inside = report.column >= 1 && report.column <= PICTURE_COLUMNS &&
                            report.row >= 1 && report.row <= PICTURE_ROWS;
        if (!inside) return false;
        held_ = static_cast<uint16_t>(held_ | driver_bit(button));
    }
    sample.buttons = held_;
    sample.x = cell_index(report.column, PICTURE_COLUMNS);
    sample.y = cell_index(report.row, PICTURE_ROWS);
    return true;
}
