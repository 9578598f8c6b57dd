/*
 * Checks the three ways the screen is written to a file: a raw dump of video memory, the mode 7
 * text as UTF-8, and a PNG picture. Each test puts known contents in a Pc's memory, sets the video
 * mode that selects what is written, and reads the file back from a temporary directory. The
 * failure tests look at the message as well as the result, and at what is left at the path
 * afterwards.
 */
#include "hosts/headless/screen_files.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include "pc/pc.h"
#include "pc/screen_picture.h"
#include "support/editor_run.h"

namespace {

// Gives each test its own directory, removed afterwards, so a check that a file does not exist
// cannot be upset by another test's output.
class ScreenFilesTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
    std::string error_;
};

// The seeds make the three memories differ at each offset, so a dump taken from the wrong one
// fails the comparison.
void fill_pattern(SegmentMemory& memory, uint8_t seed) {
    for (uint32_t i = 0; i < SEGMENT_BYTES; ++i) memory[i] = static_cast<uint8_t>(i * 7 + seed);
}

}  // namespace

TEST_F(ScreenFilesTest, DumpHoldsTheVisibleFramebufferOfTheMode) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    fill_pattern(pc.vga_memory, 1);
    fill_pattern(pc.cga_memory, 2);
    fill_pattern(pc.mda_memory, 3);
    struct Case {
        uint8_t mode;
        const SegmentMemory& memory;
        size_t bytes;
    };
    // 64000 is 320 x 200 pixels of one byte; 4000 is 80 x 25 cells of two bytes. Colour text is
    // read from the same memory as CGA graphics, but for a shorter length.
    const Case cases[] = {
        {BIOS_MODE_VGA_256, pc.vga_memory, 64000},
        {BIOS_MODE_CGA_320, pc.cga_memory, 16384},
        {BIOS_MODE_MDA_TEXT, pc.mda_memory, 4000},
        {BIOS_MODE_TEXT_COLOUR, pc.cga_memory, 4000},
    };
    for (const Case& c : cases) {
        pc.video.mode = c.mode;
        // The path is the same for each mode. After 64000 bytes the next dump has 16384, so a file
        // that was not cut short would fail the size check.
        std::string path = dir_ + "/dump.bin";
        ASSERT_TRUE(write_dump(pc, path, error_)) << error_;
        std::vector<uint8_t> bytes = read_file(path);
        ASSERT_EQ(bytes.size(), c.bytes) << "mode " << int(c.mode);
        EXPECT_EQ(dump_size(c.mode), c.bytes);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), c.memory.begin())) << int(c.mode);
    }
}

TEST_F(ScreenFilesTest, DumpInAModeWithoutFramebufferFails) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    pc.video.mode = 0x12;
    EXPECT_FALSE(write_dump(pc, dir_ + "/x.bin", error_));
    EXPECT_NE(error_.find("mode 12h"), std::string::npos) << error_;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/x.bin"));
}

TEST_F(ScreenFilesTest, TextIsEveryRowInUtf8) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    // Codes of code page 437, including ones with special treatment: 0 shows as a blank, 1 as a
    // face and 0xFF as a no-break space. A cell is a code byte followed by its attribute, hence
    // the step of two.
    const uint8_t row0[] = {'H', 'i', 0x00, 0xDB, 0x01, 0xCD, 0x82, 0xFF};
    for (size_t i = 0; i < sizeof row0; ++i) pc.mda_memory[i * 2] = row0[i];
    // The last cell, at offset (24 * 80 + 79) * 2 = 3998, proves that the final row and column are
    // reached.
    pc.mda_memory[(24 * 80 + 79) * 2] = 'Z';
    pc.mda_memory[1] = 0x70;  // attributes never show in the text

    std::string text = screen_text(pc.mda_memory);
    std::vector<std::string> lines;
    size_t at = 0, end;
    while ((end = text.find('\n', at)) != std::string::npos) {
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_EQ(at, text.size());  // every row ends with a line break
    ASSERT_EQ(lines.size(), 25u);
    // In UTF-8 the first three codes take one byte each, the next three take three each, and the
    // last two take two each: 3 + 9 + 4 = 16.
    EXPECT_EQ(lines[0].substr(0, 16), "Hi \u2588\u263A\u2550\u00E9\u00A0");
    EXPECT_EQ(lines[0].size(), 16u + 72u);  // 8 codes in 16 bytes, 72 blanks
    EXPECT_EQ(lines[1], std::string(80, ' '));
    EXPECT_EQ(lines[24], std::string(79, ' ') + "Z");

    pc.video.mode = BIOS_MODE_MDA_TEXT;
    ASSERT_TRUE(write_text(pc, dir_ + "/screen.txt", error_)) << error_;
    std::vector<uint8_t> file = read_file(dir_ + "/screen.txt");
    EXPECT_EQ(std::string(file.begin(), file.end()), text);
}

TEST_F(ScreenFilesTest, TextOutsideMode7IsRefused) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    // Colour text is refused along with the graphics modes: being a text mode is not enough.
    for (uint8_t mode : {BIOS_MODE_VGA_256, BIOS_MODE_CGA_320, BIOS_MODE_TEXT_COLOUR}) {
        pc.video.mode = mode;
        EXPECT_FALSE(write_text(pc, dir_ + "/t.txt", error_)) << int(mode);
        EXPECT_NE(error_.find("07h"), std::string::npos) << error_;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/t.txt"));
}

TEST_F(ScreenFilesTest, ScreenshotIsThePictureAsPng) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    pc.video.mode = BIOS_MODE_VGA_256;
    // DAC components have six bits, so 63 is full strength and must come out as 255 in the
    // picture.
    pc.video.dac[9] = {0, 0, 63};
    pc.video.dac[12] = {63, 0, 0};
    pc.vga_memory[0] = 9;
    pc.vga_memory[199 * 320 + 319] = 12;
    std::string path = dir_ + "/shot.png";
    ASSERT_TRUE(write_screenshot(pc, path, error_)) << error_;

    png_image image;
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call. The output format is chosen between the two read calls, once the header is known.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 200u);
    image.format = PNG_FORMAT_RGB;
    auto pixels = std::make_unique<ScreenPicture>();
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels->data(), 640 * 3, nullptr))
        << image.message;

    auto expected = std::make_unique<ScreenPicture>();
    render_screen_rgb(pc, *expected);
    EXPECT_TRUE(*pixels == *expected);
    // Byte 2 is the blue of the first pixel, and three bytes before the end is the red of the
    // last. These check the colours independently of the renderer that made the expected picture.
    EXPECT_EQ((*pixels)[2], 255);                         // blue top-left
    EXPECT_EQ((*pixels)[SCREEN_PICTURE_BYTES - 3], 255);  // red bottom-right
    pc.vga_memory[0] = 0;
    pc.vga_memory[199 * 320 + 319] = 0;
}

TEST_F(ScreenFilesTest, FailedWritesReportThePathAndLeaveNoFile) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    pc.video.mode = BIOS_MODE_MDA_TEXT;
    std::string missing = dir_ + "/no/such/dir/out";
    EXPECT_FALSE(write_screenshot(pc, missing, error_));
    EXPECT_NE(error_.find("cannot write " + missing), std::string::npos) << error_;
    EXPECT_FALSE(write_dump(pc, missing, error_));
    EXPECT_NE(error_.find(missing), std::string::npos) << error_;
    EXPECT_FALSE(write_text(pc, missing, error_));
    EXPECT_NE(error_.find(missing), std::string::npos) << error_;
    EXPECT_FALSE(write_dump(pc, dir_, error_));  // a directory is no file
}

TEST_F(ScreenFilesTest, AFullDeviceFailsAndIsLeftInPlace) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    struct stat before;
    // On Linux this device can be opened but fails each write for lack of space, so the error
    // arises after a successful open.
    if (::stat("/dev/full", &before) != 0) GTEST_SKIP() << "no /dev/full";
    pc.video.mode = BIOS_MODE_VGA_256;
    EXPECT_FALSE(write_dump(pc, "/dev/full", error_));
    EXPECT_NE(error_.find("cannot write /dev/full"), std::string::npos) << error_;
    EXPECT_FALSE(write_screenshot(pc, "/dev/full", error_));
    pc.video.mode = BIOS_MODE_MDA_TEXT;
    EXPECT_FALSE(write_text(pc, "/dev/full", error_));
    struct stat after;
    ASSERT_EQ(::stat("/dev/full", &after), 0);
    // Cleaning up after a failed write must not remove a path that is a device.
    EXPECT_TRUE(S_ISCHR(after.st_mode));
}
