// The pointer's path as the mouse driver gets it. While a button is held
// every motion counts (the editor paints the cell under a held button at
// each read), so a jump of the pointer farther than one map cell is filled
// with points in between: a fast drag paints an unbroken line of cells.
// With no button held only the latest position matters, so such motion
// takes the place of the pending sample before it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "hosts/window/picture_geometry.h"
#include "pc/machine.h"

// One map cell in picture pixels: 8 logical pixels across (16 picture
// columns) and 8 down, in every mode (in mode 7 a cell is two characters).
inline constexpr int MAP_CELL_PICTURE_WIDTH = 16;
inline constexpr int MAP_CELL_PICTURE_HEIGHT = 8;

// The points after `from` up to and including `to`, evenly spaced, so that
// neighbours (and `from` with the first) are at most one map cell apart
// along each axis. Only `to` when it is that near already; nothing when
// `to` is `from`.
std::vector<PicturePoint> trail_points(PicturePoint from, PicturePoint to);

// Most samples the driver is left waiting with; beyond it new motion takes
// the place of the last pending sample, and button changes push out the
// oldest, so the queue stays bounded whatever the program does meanwhile.
inline constexpr size_t POINTER_QUEUE_LIMIT = 4096;

// Adds one sample to the driver's pending samples by the rules above. A
// sample equal to the last pending one adds nothing. With `latest_only` the
// sample takes the last pending one's place whatever its buttons: the
// program only asks where the pointer is now.
void queue_pointer_sample(std::deque<PointerSample>& pending, const PointerSample& sample,
                          bool latest_only = false);

// The host's side of the pointer: where it was last reported and with which
// buttons, so that the next motion knows where its trail starts.
//
// The program follows every step of the pointer only while it waits for a
// command, with the pointer shown. With the pointer hidden (a dialog, or the
// wait for a button's release) it only asks where the pointer is now, as a
// PC's mouse driver tells it; then `latest_only` keeps just the newest
// sample, so that a click made under a dialog does not act once it closes.
class PointerTrail {
public:
    // The pointer moved to `to` with the buttons held as they are.
    void move(PicturePoint to, uint8_t bios_mode, std::deque<PointerSample>& pending,
              bool latest_only = false);
    // The buttons changed to `buttons` at `at` (a press or a release).
    void set_buttons(uint16_t buttons, PicturePoint at, uint8_t bios_mode,
                     std::deque<PointerSample>& pending, bool latest_only = false);
    uint16_t buttons() const { return buttons_; }
    PicturePoint position() const { return last_; }

private:
    PicturePoint last_{};
    bool placed_ = false;  // nothing reported yet: no trail to fill
    uint16_t buttons_ = 0;
};
