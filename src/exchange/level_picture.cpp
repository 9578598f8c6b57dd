#include "exchange/level_picture.h"

#include <cstring>

#include "display/display_mode.h"
#include "mapview/map_screen.h"
#include "pc/host.h"
#include "pc/pc.h"
#include "pc/power_on.h"
#include "pc/screen_picture.h"
#include "session/edit_session.h"

namespace {

// A VGA adapter (it takes all three modes) with no mouse and no idle
// service that never shows anything: the pictures are read from its memory.
class SilentAdapter : public Host {
public:
    AdapterKind adapter_kind() const override { return AdapterKind::VGA; }
    bool provides_mouse() const override { return false; }
    bool provides_idle() const override { return false; }
    void await_input(bool) override {}
};

// The map area of the 640 x 200 screen picture: map cells start on the
// second character row and cover 512 picture columns in every mode.
constexpr uint32_t MAP_PICTURE_TOP = 8;
constexpr uint32_t MAP_PICTURE_WIDTH = 512;

std::vector<Rgb> mode_palette(const EditSession& s) {
    const VideoAdapter& video = s.pc.video;
    std::vector<Rgb> palette;
    switch (s.state.display_mode) {
    case MODE_VGA:
        for (int i = 0; i < 16; ++i) {
            const DacRegister& dac = video.dac[i];
            palette.push_back(
                {dac_to_8bit(dac.red), dac_to_8bit(dac.green), dac_to_8bit(dac.blue)});
        }
        break;
    case MODE_CGA:
        for (uint8_t v = 0; v < 4; ++v)
            palette.push_back(cga_pixel_colour(video.cga_colour_set, video.cga_background, v));
        break;
    default:
        palette = {MONO_DARK, MONO_NORMAL, MONO_BRIGHT};
        break;
    }
    return palette;
}

// The palette index of a colour, added when the palette lacks it (room for
// 256; nothing the map drawing makes comes near).
uint8_t index_of(std::vector<Rgb>& palette, Rgb colour) {
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == colour) return static_cast<uint8_t>(i);
    if (palette.size() < 256) palette.push_back(colour);
    return static_cast<uint8_t>(palette.size() - 1);
}

// Nearest sampling at the output pixel's centre, as the window host maps
// its window onto the picture.
uint32_t sample(uint32_t out, uint32_t out_extent, uint32_t source_extent) {
    return static_cast<uint32_t>((2ull * out + 1) * source_extent / (2ull * out_extent));
}

}  // namespace

// The PC is built before the session that refers to it, the host before
// the PC points at it.
struct PictureScreen::Parts {
    explicit Parts(SnapshotImage& image) : session(pc, image) {}
    SilentAdapter host;
    Pc pc;
    EditSession session;
    ScreenPicture screen;
};

PictureScreen::PictureScreen(SnapshotImage& image) : parts_(std::make_unique<Parts>(image)) {}

PictureScreen::~PictureScreen() = default;

bool PictureScreen::start(uint8_t display_mode) {
    EditSession& s = parts_->session;
    power_on(s.pc, &parts_->host);
    const int entered = enter_display_mode(s, display_mode);
    // The pictures never save the screen; the buffer entering a mode made
    // is given back at once so that starting again does not pile them up.
    s.screen.save_buffer.reset();
    s.screen.save_buffer_size = 0;
    return entered != 0;
}

IndexedPicture PictureScreen::level_picture(int level, int scale, PictureAspect aspect) {
    EditSession& s = parts_->session;
    s.state.level = static_cast<int16_t>(level);
    draw_map(s);

    ScreenPicture& screen = parts_->screen;
    render_screen_rgb(s.pc, screen);

    IndexedPicture picture;
    picture.palette = mode_palette(s);

    // The whole screen at the output's size: a unit is scale pixels across
    // (a logical pixel is two picture columns, a character pixel one) and
    // scale pixels down, or at 4:3 for the PC aspect.
    const uint32_t k = static_cast<uint32_t>(scale);
    const uint32_t full_width = s.state.display_mode == MODE_MDA ? 640 * k : 320 * k;
    const uint32_t full_height = aspect == PictureAspect::PC ? full_width * 3 / 4 : 200 * k;
    uint32_t first_row = 0;
    while (sample(first_row, full_height, SCREEN_PICTURE_HEIGHT) < MAP_PICTURE_TOP) ++first_row;

    picture.width = MAP_PICTURE_WIDTH * full_width / SCREEN_PICTURE_WIDTH;
    picture.height = full_height - first_row;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    std::vector<uint32_t> source_column(picture.width);
    for (uint32_t x = 0; x < picture.width; ++x)
        source_column[x] = sample(x, full_width, SCREEN_PICTURE_WIDTH);

    // Only the screen pixels the picture shows are looked up in the palette,
    // each source row once; rows that repeat a source row are copied.
    Rgb last = {screen[0], screen[1], screen[2]};
    uint8_t last_index = index_of(picture.palette, last);
    uint32_t previous_row = SCREEN_PICTURE_HEIGHT;
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint32_t source_row = sample(first_row + y, full_height, SCREEN_PICTURE_HEIGHT);
        uint8_t* to = &picture.pixels[static_cast<size_t>(y) * picture.width];
        if (source_row == previous_row) {
            std::memcpy(to, to - picture.width, picture.width);
            continue;
        }
        previous_row = source_row;
        const uint8_t* from = &screen[static_cast<size_t>(source_row) * SCREEN_PICTURE_WIDTH * 3];
        uint32_t previous_column = SCREEN_PICTURE_WIDTH;
        for (uint32_t x = 0; x < picture.width; ++x) {
            if (source_column[x] != previous_column) {
                previous_column = source_column[x];
                const uint8_t* rgb = from + 3 * previous_column;
                const Rgb colour = {rgb[0], rgb[1], rgb[2]};
                if (!(colour == last)) {
                    last = colour;
                    last_index = index_of(picture.palette, colour);
                }
            }
            to[x] = last_index;
        }
    }
    return picture;
}
