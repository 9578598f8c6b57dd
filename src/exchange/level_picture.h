// A level's map as a picture: the editor's own map drawing on the stand-in
// PC, in the display mode chosen, turned into pixels by the PC's screen
// picture and cut to the map area, so that it equals the map screen pixel
// for pixel (without the status line, the panel and the cursor).
//
// One unit of the picture is a pixel of the mode: a logical pixel (a
// 320 x 200 pixel) in VGA and CGA, a pixel of the 8 x 8 character cells in
// the monochrome text mode, where a map cell is two characters and so twice
// as wide. A square picture makes each unit `scale` x `scale` pixels; the
// PC aspect shows the screen at 4:3 as the window host does, sampling each
// picture pixel at its centre.
#pragma once
#include <cstdint>

#include "exchange/png_file.h"

enum class PictureAspect { SQUARE, PC };

inline constexpr int PNG_SCALE_MAX = 8;

// Powers the stand-in PC on with an adapter that shows nothing and enters
// the display mode (MODE_VGA, MODE_CGA or MODE_MDA); false when it cannot.
bool start_picture_pc(uint8_t display_mode);

// The map of `level` on the PC started last; scale 1 to PNG_SCALE_MAX. The
// palette is the mode's own colours: the 16 VGA colours, the four CGA pixel
// values, the three monochrome intensities (black, normal, bright).
IndexedPicture level_picture(int level, int scale, PictureAspect aspect);
