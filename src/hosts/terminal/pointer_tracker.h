// Mouse reports of the terminal (SGR, or the older X10 form) turned into the
// pointer samples of the stand-in PC's mouse driver, in character cells of
// the 80 x 25 picture, which the terminal shows from its top left corner.
//
// A press counts only inside the picture; once a button is held, motion and
// the release are followed anywhere, held at the picture's edge, as a mouse
// stops at the edge of a PC screen. Wheel reports and motion with no button
// held are not samples. The terminal's modifier keys do not change a click.
#pragma once
#include <cstdint>
#include "hosts/terminal/key_decoder.h"
#include "pc/pc.h"

inline constexpr uint16_t PICTURE_COLUMNS = 80;
inline constexpr uint16_t PICTURE_ROWS = 25;

class PointerTracker {
public:
    // Returns true with `sample` set when the report is something the
    // program's pointer reads must see: a press, a release, a drag step.
    bool apply(const MouseReport& report, PointerSample& sample);
    uint16_t held() const { return held_; }

private:
    uint16_t held_ = 0;  // the driver's mask: bit 0 left, bit 1 right, bit 2 middle
};
