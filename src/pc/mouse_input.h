// What a host hands the mouse driver: pointer positions in its own screen
// terms, turned into the driver's units for the mode in force by the
// adapter table, and queued by the driver's rules.
//
// The program follows every step of the pointer only while it waits for a
// command, with the pointer shown: then presses, releases and every step of
// a drag are kept, and a jump of the pointer with a button held is filled in
// with points at most one character cell of the mode apart, so that a fast
// drag passes over everything on its way. With the pointer hidden (a dialog,
// or the wait for a button's release) the program only asks where the
// pointer is now, as a PC's mouse driver tells it: then only the newest
// sample waits, so that a click made under a dialog does not act once the
// dialog has closed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "pc/pc.h"

// The driver sample for the point (x, y) of a screen `width` x `height` units
// across (320 x 200 logical pixels, the 640 x 200 picture, ...), in the
// units of `bios_mode`: x * (limit + 1) / width, held at the screen's edges.
PointerSample pointer_sample_at(uint8_t bios_mode, int x, int width, int y, int height,
                                uint16_t buttons);

// A host saw the pointer at `sample` (driver units for the mode in force)
// with its buttons as they are now. The driver fills in a drag, and queues
// by the rules above.
void deliver_pointer_sample(Pc& pc, const PointerSample& sample);
// For tests only: queues a sample as it is, past the driver's rules, as if
// each had been delivered while the pointer was shown and still.
void queue_pointer_sample_for_test(Pc& pc, const PointerSample& sample);

// The last sample a host delivered (where the pointer is, which buttons
// are held as far as the driver was told).
PointerSample last_delivered_pointer(const Pc& pc);

// Whether the driver's pointer is on the screen (its show count >= 0).
bool mouse_pointer_shown(const Pc& pc);

// Most samples the driver is left waiting with; beyond it new motion takes
// the place of the last pending sample, and button changes push out the
// oldest, so the queue stays bounded whatever the program does meanwhile.
inline constexpr size_t POINTER_QUEUE_LIMIT = 4096;

// Adds one sample to `pending` by the queue's rules. A sample equal to the
// last pending one adds nothing; motion with no button held takes the place
// of such motion before it. With `latest_only` the sample takes the last
// pending one's place whatever its buttons.
void queue_pointer_sample(std::deque<PointerSample>& pending, const PointerSample& sample,
                          bool latest_only = false);

struct PointerStep {
    int x, y;
    bool operator==(const PointerStep&) const = default;
};

// The points after `from` up to and including `to`, evenly spaced, so that
// neighbours (and `from` with the first) are at most `step_x` and `step_y`
// apart along each axis. Only `to` when it is that near already; nothing
// when `to` is `from`.
std::vector<PointerStep> pointer_path(PointerStep from, PointerStep to, int step_x, int step_y);
