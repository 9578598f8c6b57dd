// The PNG reader and writer in memory: what the writer makes at each bit
// depth reads back as the palette's brightness, a picture of another size
// is reported with its size before any row is read, and a file that is not
// a whole PNG is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/png_file.h"

namespace {

IndexedPicture stripes(uint32_t width, uint32_t height, std::vector<Rgb> palette) {
    IndexedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.palette = std::move(palette);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            picture.pixels.push_back(static_cast<uint8_t>((x + 3 * y) % picture.palette.size()));
    return picture;
}

TEST(PngFile, WhatIsWrittenAtEachDepthReadsBackAsBrightness) {
    for (size_t colours : {2u, 3u, 16u, 200u}) {
        SCOPED_TRACE(colours);
        std::vector<Rgb> palette;
        for (size_t i = 0; i < colours; ++i) {
            const auto v = static_cast<uint8_t>(i * 255 / (colours - 1));
            palette.push_back({v, v, v});
        }
        const IndexedPicture picture = stripes(37, 5, palette);  // rows that end mid-byte
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(encode_png(picture, file, error)) << error;
        GreyPicture grey;
        ASSERT_EQ(decode_png_grey(file, 37, 5, grey, error), PngReadResult::OK) << error;
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            ASSERT_EQ(grey.pixels[i], palette[picture.pixels[i]].red) << i;
    }
}

TEST(PngFile, AnotherSizeIsReportedAndAnythingButAWholePngRefused) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(encode_png(stripes(64, 20, {{0, 0, 0}, {255, 255, 255}}), file, error));
    GreyPicture grey;
    EXPECT_EQ(decode_png_grey(file, 145, 145, grey, error), PngReadResult::WRONG_SIZE);
    EXPECT_EQ(grey.width, 64u);
    EXPECT_EQ(grey.height, 20u);
    EXPECT_TRUE(grey.pixels.empty());

    const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
    EXPECT_EQ(decode_png_grey(cut, 64, 20, grey, error), PngReadResult::FAILED);
    EXPECT_EQ(error.rfind("damaged PNG: ", 0), 0u) << error;
    std::vector<uint8_t> flipped = file;
    flipped[file.size() - 20] ^= 0xFF;  // inside the picture data: its checksum fails
    EXPECT_EQ(decode_png_grey(flipped, 64, 20, grey, error), PngReadResult::FAILED);
    EXPECT_EQ(decode_png_grey({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, 64, 20, grey, error),
              PngReadResult::FAILED);
    EXPECT_EQ(error, "not a PNG file");
}

}  // namespace
