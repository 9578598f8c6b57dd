/*
 * Turns pointer motion and button changes into a bounded queue of driver samples. PointerTrail
 * remembers the last position and buttons, trail_points fills the gap to the next position, and
 * queue_pointer_sample decides whether a sample is dropped, replaces the newest one or is
 * appended.
 */
#include "hosts/window/pointer_trail.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Whole steps of at most `cell` that cover `distance`.
int steps_for(int distance, int cell) {
    // Rounds up, so a distance of 17 with a cell of 16 takes 2 steps.
    return (std::abs(distance) + cell - 1) / cell;
}

// from + delta * i / n, rounded to the nearest pixel.
int between(int from, int delta, int i, int n) {
    const int64_t scaled = static_cast<int64_t>(delta) * i * 2;
    // The negative case is mirrored because integer division truncates toward zero. Half of 5
    // becomes 3 and half of -5 becomes -3, so a trail is rounded alike in both directions.
    const int64_t rounded = scaled >= 0 ? (scaled + n) / (2 * n) : -((-scaled + n) / (2 * n));
    return from + static_cast<int>(rounded);
}

}  // namespace

std::vector<PicturePoint> trail_points(PicturePoint from, PicturePoint to) {
    std::vector<PicturePoint> points;
    if (from == to) return points;
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    // The axis needing more steps sets the count for both: 40 across and 10 down need 3 and 2, so
    // 3 points are made.
    const int n = std::max(
        {1, steps_for(dx, MAP_CELL_PICTURE_WIDTH), steps_for(dy, MAP_CELL_PICTURE_HEIGHT)});
    points.reserve(static_cast<size_t>(n));
    for (int i = 1; i < n; ++i)
        points.push_back({between(from.x, dx, i, n), between(from.y, dy, i, n)});
    points.push_back(to);
    return points;
}

void queue_pointer_sample(std::deque<PointerSample>& pending, const PointerSample& sample,
                          bool latest_only) {
    if (!pending.empty()) {
        PointerSample& last = pending.back();
        if (last.buttons == sample.buttons && last.x == sample.x && last.y == sample.y) return;
        // Both samples must have no button held; a release therefore never overwrites the last
        // sample of a drag by this rule.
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

void PointerTrail::move(PicturePoint to, uint8_t bios_mode, std::deque<PointerSample>& pending,
                        bool latest_only) {
    if (buttons_ != 0 && placed_ && !latest_only) {
        for (const PicturePoint& point : trail_points(last_, to))
            queue_pointer_sample(pending, driver_sample(bios_mode, point, buttons_));
    } else {
        queue_pointer_sample(pending, driver_sample(bios_mode, to, buttons_), latest_only);
    }
    last_ = to;
    placed_ = true;
}

void PointerTrail::set_buttons(uint16_t buttons, PicturePoint at, uint8_t bios_mode,
                               std::deque<PointerSample>& pending, bool latest_only) {
    // Must run before buttons_ changes, so that the way to a release is still reported with the
    // button held, and the way to a press without it.
    if (!placed_ || !(at == last_)) move(at, bios_mode, pending, latest_only);
    if (buttons == buttons_) return;
    buttons_ = buttons;
    queue_pointer_sample(pending, driver_sample(bios_mode, at, buttons_), latest_only);
}
