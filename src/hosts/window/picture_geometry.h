// Where the 640 x 200 screen picture sits in the window, and what the mouse
// driver reports for a point of the window.
//
// The PC's monitor shows its 640 x 200 picture at 4:3, so each picture row
// is 2.4 times as tall as a column is wide: at scale N the picture fills a
// rectangle of 640N x 480N pixels. The picture is drawn at the largest whole
// scale that fits the window, centred with black borders; in a window too
// small for scale 1, at the largest 4:3 rectangle that fits.
#pragma once
#include <cstdint>

#include "pc/pc.h"

inline constexpr int PICTURE_BASE_WIDTH = 640;  // the 4:3 rectangle at scale 1
inline constexpr int PICTURE_BASE_HEIGHT = 480;

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

struct PicturePoint {
    int x = 0;  // picture column, 0-639
    int y = 0;  // picture row, 0-199
    bool operator==(const PicturePoint&) const = default;
};

// The picture's rectangle in an output of `width` x `height` pixels; empty
// (w or h 0) when the output is.
PixelRect picture_rect(int width, int height);

// The scale a window starts at: `requested` when it is 1 or more, else the
// largest whole scale whose window (and `reserve_height` pixels of title bar
// and panels) fits the desktop's usable area, at least 1.
int starting_scale(int requested, int desktop_width, int desktop_height, int reserve_height);

// The picture pixel shown at output pixel (px, py), taken at the pixel's
// centre as nearest sampling takes it; a point outside the rectangle is
// held at its nearest edge.
PicturePoint picture_point(const PixelRect& rect, int px, int py);

// The driver's units for the mode in force: character cells in mode 7
// (column 0-79, row 0-24), picture pixels (0-639, 0-199) in every other.
PointerSample driver_sample(uint8_t bios_mode, PicturePoint point, uint16_t buttons);
