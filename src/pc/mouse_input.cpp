/*
 * Turns a host's pointer positions into samples in the mouse driver's units and queues them for
 * the program to read. A host scales a point with pointer_sample_at and passes the result to
 * deliver_pointer_sample, which queues the motion first and a button change after it. The last
 * delivered sample, kept apart from the one the program last read, is what new motion and buttons
 * are compared with. Whether the pointer is shown decides if a drag is filled in and if a sample
 * replaces the last pending one.
 */
#include "pc/mouse_input.h"

#include <algorithm>
#include <cstdlib>

#include "pc/adapter.h"

namespace {

// Scales in 64 bits so that the product cannot overflow. With limit 639, position 160 of 320 gives
// 160 * 640 / 320 = 320, while 320 of 320 gives 640 and is held at 639.
uint16_t driver_unit(int position, int extent, uint16_t limit) {
    if (position <= 0 || extent <= 0) return 0;
    const int64_t unit = static_cast<int64_t>(position) * (limit + 1) / extent;
    return static_cast<uint16_t>(std::min<int64_t>(unit, limit));
}

// Whole steps of at most `step` that cover `distance`.
int steps_for(int distance, int step) {
    return (std::abs(distance) + step - 1) / step;
}

// from + delta * i / n, rounded to the nearest unit.
int between(int from, int delta, int i, int n) {
    // Doubling lets half of n be added in whole numbers, and negative values are mirrored so that
    // halves round away from zero: 5 * 1 / 2 gives 3, and -5 * 1 / 2 gives -3.
    const int64_t scaled = static_cast<int64_t>(delta) * i * 2;
    const int64_t rounded = scaled >= 0 ? (scaled + n) / (2 * n) : -((-scaled + n) / (2 * n));
    return from + static_cast<int>(rounded);
}

// One character cell of the mode in driver units: the step of a filled-in
// drag.
void cell_units(uint8_t bios_mode, int& step_x, int& step_y) {
    const BiosModeInfo* info = bios_mode_info(bios_mode);
    if (!info) {
        step_x = step_y = 8;
        return;
    }
    // Kept at 1 or more because steps_for divides by it.
    step_x = std::max(1, (info->pointer_limit_x + 1) / info->text_columns);
    step_y = std::max(1, (info->pointer_limit_y + 1) / info->text_rows);
}

void queue(Pc& pc, const PointerSample& sample) {
    queue_pointer_sample(pc.mouse.pending, sample, !mouse_pointer_shown(pc));
}

// The pointer moved to (x, y) with the buttons held as the driver last heard.
void move_to(Pc& pc, uint16_t x, uint16_t y) {
    MouseDriver& mouse = pc.mouse;
    // A position delivered in another mode is in that mode's units, so no path may start from it.
    const bool placed = mouse.delivered_any && mouse.delivered_mode == pc.video.mode;
    const uint16_t buttons = mouse.delivered.buttons;
    if (buttons != 0 && placed && mouse_pointer_shown(pc)) {
        int step_x = 0, step_y = 0;
        cell_units(pc.video.mode, step_x, step_y);
        for (const PointerStep& step :
             pointer_path({mouse.delivered.x, mouse.delivered.y}, {x, y}, step_x, step_y))
            queue(pc, {buttons, static_cast<uint16_t>(step.x), static_cast<uint16_t>(step.y)});
    } else {
        queue(pc, {buttons, x, y});
    }
    mouse.delivered.x = x;
    mouse.delivered.y = y;
    mouse.delivered_mode = pc.video.mode;
    mouse.delivered_any = true;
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

// A change of buttons somewhere new is the move there with the buttons as
// they were, then the change.
void deliver_pointer_sample(Pc& pc, const PointerSample& sample) {
    MouseDriver& mouse = pc.mouse;
    const bool placed = mouse.delivered_any && mouse.delivered_mode == pc.video.mode;
    // After a mode change even equal coordinates go through move_to, which records the new mode.
    if (!placed || mouse.delivered.x != sample.x || mouse.delivered.y != sample.y)
        move_to(pc, sample.x, sample.y);
    if (sample.buttons == mouse.delivered.buttons) return;
    mouse.delivered.buttons = sample.buttons;
    queue(pc, sample);
}

void queue_pointer_sample_for_test(Pc& pc, const PointerSample& sample) {
    pc.mouse.pending.push_back(sample);
}

PointerSample last_delivered_pointer(const Pc& pc) {
    return pc.mouse.delivered;
}

bool mouse_pointer_shown(const Pc& pc) {
    return pc.mouse.show_count >= 0;
}

void queue_pointer_sample(std::deque<PointerSample>& pending, const PointerSample& sample,
                          bool latest_only) {
    if (!pending.empty()) {
        PointerSample& last = pending.back();
        if (last.buttons == sample.buttons && last.x == sample.x && last.y == sample.y) return;
        const bool idle_motion = last.buttons == 0 && sample.buttons == 0;
        const bool full_motion =
            pending.size() >= POINTER_QUEUE_LIMIT && last.buttons == sample.buttons;
        if (latest_only || idle_motion || full_motion) {
            last = sample;
            return;
        }
    }
    while (pending.size() >= POINTER_QUEUE_LIMIT) pending.pop_front();
    pending.push_back(sample);
}

std::vector<PointerStep> pointer_path(PointerStep from, PointerStep to, int step_x, int step_y) {
    std::vector<PointerStep> points;
    if (from == to) return points;
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    // The axis that needs more steps sets n for both. From (0, 0) to (20, 5) with steps of 8, n is
    // 3 and the points are (7, 2), (13, 3) and (20, 5).
    const int n = std::max({1, steps_for(dx, step_x), steps_for(dy, step_y)});
    points.reserve(static_cast<size_t>(n));
    for (int i = 1; i < n; ++i)
        points.push_back({between(from.x, dx, i, n), between(from.y, dy, i, n)});
    points.push_back(to);
    return points;
}
