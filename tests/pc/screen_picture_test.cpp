#include "pc/screen_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint8_t FULL = 0x01;    // every pixel of the cell lit
constexpr uint8_t EMPTY = 0x02;   // no pixel lit
constexpr uint8_t CORNER = 0x03;  // only the top-left pixel lit

// A small world of its own: memory, adapter and a font whose glyphs say
// exactly which pixels should be lit.
struct Screen {
    SegmentMemory vga{}, cga{}, mda{};
    VideoAdapter video{};
    std::vector<uint8_t> font = std::vector<uint8_t>(256 * 8, 0);
    std::unique_ptr<ScreenPicture> picture = std::make_unique<ScreenPicture>();

    Screen() {
        for (int row = 0; row < 8; ++row) font[FULL * 8 + row] = 0xFF;
        font[CORNER * 8] = 0x80;
        picture->fill(0x5A);  // anything the renderer leaves shows up
    }

    void render(uint8_t mode) {
        render_screen({mode, &video, &vga, &cga, &mda, font.data()}, *picture);
    }

    Rgb at(uint32_t x, uint32_t y) const {
        uint32_t i = (y * SCREEN_PICTURE_WIDTH + x) * 3;
        return {(*picture)[i], (*picture)[i + 1], (*picture)[i + 2]};
    }

    void put_text(uint32_t row, uint32_t column, uint8_t code, uint8_t attribute) {
        mda[(row * 80 + column) * 2] = code;
        mda[(row * 80 + column) * 2 + 1] = attribute;
    }
};

constexpr Rgb BLACK = {0, 0, 0};
constexpr Rgb GREY = {0xAA, 0xAA, 0xAA};
constexpr Rgb WHITE = {0xFF, 0xFF, 0xFF};

}  // namespace

// Found by argument lookup when a comparison of colours fails.
static std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << int(c.red) << "," << int(c.green) << "," << int(c.blue) << ")";
}

TEST(ScreenPicture, DacValuesWidenToEightBits) {
    const uint8_t six[] = {0, 1, 15, 16, 21, 42, 62, 63};
    const uint8_t eight[] = {0, 4, 60, 65, 85, 170, 251, 255};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(dac_to_8bit(six[i]), eight[i]) << int(six[i]);
}

TEST(ScreenPicture, VgaPixelGoesThroughTheDacDoubledAcross) {
    Screen screen;
    screen.video.dac[5] = {63, 32, 1};
    screen.video.dac[200] = {21, 0, 42};
    screen.vga[3 * 320 + 7] = 5;
    screen.vga[199 * 320 + 319] = 200;  // the last visible byte
    screen.render(BIOS_MODE_VGA_256);

    const Rgb lit = {255, 130, 4};
    EXPECT_EQ(screen.at(14, 3), lit);
    EXPECT_EQ(screen.at(15, 3), lit);
    EXPECT_EQ(screen.at(13, 3), BLACK);
    EXPECT_EQ(screen.at(16, 3), BLACK);
    EXPECT_EQ(screen.at(14, 2), BLACK);
    EXPECT_EQ(screen.at(639, 199), (Rgb{85, 0, 170}));
    EXPECT_EQ(screen.at(638, 199), (Rgb{85, 0, 170}));
}

TEST(ScreenPicture, CgaLinesComeFromTheirBanksInBothColourSets) {
    Screen screen;
    // Line 3 is the second line of the odd bank; its byte 1 holds pixels
    // 4-7, leftmost in bits 7-6: values 0, 1, 2, 3.
    screen.cga[0x2000 + 80 + 1] = 0x1B;
    screen.cga[0] = 0xC0;  // pixel 0 of line 0: value 3

    struct Case {
        uint8_t colour_set;
        Rgb one, two, three;
    };
    const Case cases[] = {
        {1, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}},
        {0, {0x55, 0xFF, 0x55}, {0xFF, 0x55, 0x55}, {0xFF, 0xFF, 0x55}},
    };
    for (const Case& c : cases) {
        screen.video.cga_colour_set = c.colour_set;
        screen.render(BIOS_MODE_CGA_320);
        SCOPED_TRACE(int(c.colour_set));
        EXPECT_EQ(screen.at(8, 3), BLACK);
        EXPECT_EQ(screen.at(9, 3), BLACK);
        EXPECT_EQ(screen.at(10, 3), c.one);
        EXPECT_EQ(screen.at(11, 3), c.one);
        EXPECT_EQ(screen.at(12, 3), c.two);
        EXPECT_EQ(screen.at(14, 3), c.three);
        EXPECT_EQ(screen.at(15, 3), c.three);
        EXPECT_EQ(screen.at(10, 2), BLACK);  // the even bank's line 2 is empty
        EXPECT_EQ(screen.at(0, 0), c.three);
        EXPECT_EQ(screen.at(1, 0), c.three);
        EXPECT_EQ(screen.at(2, 0), BLACK);
        EXPECT_EQ(screen.at(0, 1), BLACK);  // line 1 starts at 0x2000
    }
}

TEST(ScreenPicture, CgaBackgroundColourShowsInPixelValueZero) {
    Screen screen;
    screen.video.cga_background = 1;  // blue
    screen.render(BIOS_MODE_CGA_320);
    EXPECT_EQ(screen.at(100, 100), (Rgb{0x00, 0x00, 0xAA}));
}

TEST(ScreenPicture, MonochromeAttributesAsTheDisplayShowsThem) {
    // For each attribute: how a fully lit glyph shows, and how an empty
    // glyph shows above its bottom row and on it (where the underline is).
    struct Case {
        uint8_t attribute;
        Rgb full, empty_top, empty_bottom;
    };
    const Case cases[] = {
        {0x00, BLACK, BLACK, BLACK},  // invisible
        {0x08, BLACK, BLACK, BLACK},  // invisible, bright or not
        {0x80, BLACK, BLACK, BLACK}, {0x88, BLACK, BLACK, BLACK},
        {0x07, GREY, BLACK, BLACK},   // normal
        {0x87, GREY, BLACK, BLACK},   // blink ignored
        {0x0F, WHITE, BLACK, BLACK},  // bright
        {0x01, GREY, BLACK, GREY},    // underlined
        {0x09, WHITE, BLACK, WHITE},  // bright and underlined
        {0x70, BLACK, GREY, GREY},    // reverse video
        {0xF0, BLACK, GREY, GREY},    // reverse, blink ignored
        {0x78, BLACK, GREY, GREY},    // reverse: a dark character stays dark
        {0x71, GREY, BLACK, GREY},    // underlined, not reversed
        {0x79, WHITE, BLACK, WHITE},  // bright underlined, not reversed
        {0x17, GREY, BLACK, BLACK},   // no background colours on this display
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.put_text(4, 10, FULL, c.attribute);
        screen.put_text(4, 11, EMPTY, c.attribute);
        screen.render(BIOS_MODE_MDA_TEXT);
        SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << int(c.attribute));
        EXPECT_EQ(screen.at(80, 32), c.full);
        EXPECT_EQ(screen.at(87, 39), c.full);
        EXPECT_EQ(screen.at(88, 32), c.empty_top);
        EXPECT_EQ(screen.at(95, 38), c.empty_top);
        EXPECT_EQ(screen.at(88, 39), c.empty_bottom);
        EXPECT_EQ(screen.at(95, 39), c.empty_bottom);
    }
}

TEST(ScreenPicture, MonochromeGlyphsTakeRowZeroFirstAndBitSevenLeftmost) {
    Screen screen;
    screen.put_text(2, 3, CORNER, 0x0F);
    screen.put_text(24, 79, CORNER, 0x07);  // the last cell on the screen
    screen.render(BIOS_MODE_MDA_TEXT);
    EXPECT_EQ(screen.at(24, 16), WHITE);
    EXPECT_EQ(screen.at(25, 16), BLACK);
    EXPECT_EQ(screen.at(24, 17), BLACK);
    EXPECT_EQ(screen.at(31, 23), BLACK);
    EXPECT_EQ(screen.at(632, 192), GREY);
    EXPECT_EQ(screen.at(633, 192), BLACK);
    EXPECT_EQ(screen.at(0, 0), BLACK);  // code 0, attribute 0 elsewhere
}

TEST(ScreenPicture, ColourTextUsesForegroundAndBackgroundNibbles) {
    Screen screen;
    screen.cga[0] = FULL;
    screen.cga[1] = 0x9E;  // yellow on blue, blink bit ignored
    screen.cga[2] = EMPTY;
    screen.cga[3] = 0x1E;
    screen.render(BIOS_MODE_TEXT_COLOUR);
    EXPECT_EQ(screen.at(0, 0), (Rgb{0xFF, 0xFF, 0x55}));
    EXPECT_EQ(screen.at(8, 0), (Rgb{0x00, 0x00, 0xAA}));
}

TEST(ScreenPicture, AModeWithoutAPictureIsBlack) {
    Screen screen;
    screen.vga.fill(0xFF);
    screen.cga.fill(0xFF);
    screen.mda.fill(0xFF);
    screen.video.dac[0xFF] = {63, 63, 63};
    screen.render(0x12);
    EXPECT_EQ(screen.at(0, 0), BLACK);
    EXPECT_EQ(screen.at(639, 199), BLACK);
}

TEST(ScreenPicture, ThePcsOwnScreenInBothForms) {
    const auto pc = std::make_unique<Pc>();
    pc->video.mode = BIOS_MODE_VGA_256;
    pc->video.dac[7] = {10, 20, 30};
    pc->vga_memory[320 + 1] = 7;

    auto picture = std::make_unique<ScreenPicture>();
    render_screen_rgb(*pc, *picture);
    std::vector<uint8_t> bytes(SCREEN_PICTURE_BYTES + 1, 0xEE);
    render_screen_rgb(*pc, bytes.data());

    size_t at = (640 + 2) * 3;
    EXPECT_EQ((*picture)[at], dac_to_8bit(10));
    EXPECT_EQ((*picture)[at + 1], dac_to_8bit(20));
    EXPECT_EQ((*picture)[at + 2], dac_to_8bit(30));
    EXPECT_TRUE(std::equal(picture->begin(), picture->end(), bytes.begin()));
    EXPECT_EQ(bytes.back(), 0xEE);  // nothing written past the picture
}
