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
#include <memory>

#include "exchange/png_file.h"
#include "image/snapshot_image.h"

enum class PictureAspect { SQUARE, PC };

inline constexpr int PNG_SCALE_MAX = 8;

// A PC of its own, with an adapter that shows nothing, and an editor
// session on the image, where the pictures are drawn. It shares nothing
// with any other PC or session, so two of them draw two levels (or two
// snapshots) side by side. Large: keep it on the heap or in one place.
class PictureScreen {
public:
    explicit PictureScreen(SnapshotImage& image);
    ~PictureScreen();
    PictureScreen(const PictureScreen&) = delete;
    PictureScreen& operator=(const PictureScreen&) = delete;

    // Powers the PC on and enters the display mode (MODE_VGA, MODE_CGA or
    // MODE_MDA); false when it cannot.
    bool start(uint8_t display_mode);

    // The map of `level` in the mode started; scale 1 to PNG_SCALE_MAX. The
    // palette is the mode's own colours: the 16 VGA colours, the four CGA
    // pixel values, the three monochrome intensities (black, normal,
    // bright).
    IndexedPicture level_picture(int level, int scale, PictureAspect aspect);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
