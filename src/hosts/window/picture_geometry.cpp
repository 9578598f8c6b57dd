/*
 * Places the picture in an output and maps output pixels back to picture pixels, all in integer
 * arithmetic. A rectangle from picture_rect can be given to picture_point, whose result
 * driver_sample converts for the BIOS mode.
 */
#include "hosts/window/picture_geometry.h"

#include <algorithm>

#include "pc/mouse_input.h"
#include "pc/screen_picture.h"

PixelRect picture_rect(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const int scale = std::min(width / PICTURE_BASE_WIDTH, height / PICTURE_BASE_HEIGHT);
    int w, h;
    if (scale >= 1) {
        w = PICTURE_BASE_WIDTH * scale;
        h = PICTURE_BASE_HEIGHT * scale;
    } else if (static_cast<int64_t>(width) * 3 <= static_cast<int64_t>(height) * 4) {
        w = width;
        // The width is the tighter limit here: 500 x 400 gives scale 0, and 1500 <= 1600, so the
        // rectangle is 500 x 375 with its top at 12.
        h = static_cast<int>(static_cast<int64_t>(width) * 3 / 4);
    } else {
        h = height;
        w = static_cast<int>(static_cast<int64_t>(height) * 4 / 3);
    }
    // An output 1 pixel wide would get 3 / 4 = 0 rows, which picture_point treats as an empty
    // rectangle.
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {(width - w) / 2, (height - h) / 2, w, h};
}

int starting_scale(int requested, int desktop_width, int desktop_height, int reserve_height) {
    if (requested >= 1) return requested;
    const int across = desktop_width / PICTURE_BASE_WIDTH;
    const int down = (desktop_height - reserve_height) / PICTURE_BASE_HEIGHT;
    return std::max(1, std::min(across, down));
}

PicturePoint picture_point(const PixelRect& rect, int px, int py) {
    if (rect.w <= 0 || rect.h <= 0) return {};
    // Centre of the output pixel, in picture units: ((p - origin) + 1/2) * size / extent.
    auto along = [](int64_t offset, int64_t extent, int64_t size) {
        // Doubling both sides keeps the half pixel in integers: offset 3 in an extent of 1280
        // gives 7 * 640 / 2560, column 1.
        int64_t value = ((2 * offset + 1) * size) / (2 * extent);
        if (2 * offset + 1 < 0) value = 0;  // left of or above the rectangle
        return static_cast<int>(std::clamp<int64_t>(value, 0, size - 1));
    };
    return {along(static_cast<int64_t>(px) - rect.x, rect.w, SCREEN_PICTURE_WIDTH),
            along(static_cast<int64_t>(py) - rect.y, rect.h, SCREEN_PICTURE_HEIGHT)};
}

PointerSample driver_sample(uint8_t bios_mode, PicturePoint point, uint16_t buttons) {
    return pointer_sample_at(bios_mode, point.x, SCREEN_PICTURE_WIDTH, point.y,
                             SCREEN_PICTURE_HEIGHT, buttons);
}
