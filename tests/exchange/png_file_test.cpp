// The PNG reader and writer in memory: what the writer makes at each bit
// depth reads back as the palette's brightness, a picture of another size
// is reported with its size before any row is read, and a file that is not
// a whole PNG is refused.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "exchange/png_file.h"

namespace {

void put_be32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put_be32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_be32(out,
             static_cast<uint32_t>(crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
}

// An 8-bit grey PNG of white rows whose one zlib stream goes on after the
// picture with `extra` zero bytes, in IDAT chunks of 8 KiB.
std::vector<uint8_t> grey_png_with_extra(uint32_t width, uint32_t height, size_t extra) {
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), width, 0xFF);
    }
    raw.resize(raw.size() + extra, 0);
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> data(packed);
    compress2(data.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), 9);
    data.resize(packed);
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_be32(header, width);
    put_be32(header, height);
    header.insert(header.end(), {8, 0, 0, 0, 0});
    put_chunk(file, "IHDR", header);
    for (size_t at = 0; at < data.size(); at += 8192)
        put_chunk(file, "IDAT",
                  std::vector<uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(at),
                                       data.begin() + static_cast<std::ptrdiff_t>(
                                                          std::min(at + 8192, data.size()))));
    put_chunk(file, "IEND", {});
    return file;
}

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

namespace {

// Compressed data that goes on past the picture (here 16 MiB of it, a few
// KiB in the file) is refused without being inflated; the same picture
// without it reads.
TEST(PngFile, DataBeyondThePictureIsRefusedUninflated) {
    std::string error;
    GreyPicture grey;
    ASSERT_EQ(decode_png_grey(grey_png_with_extra(64, 20, 0), 64, 20, grey, error),
              PngReadResult::OK)
        << error;
    EXPECT_EQ(grey.pixels, std::vector<uint8_t>(64 * 20, 0xFF));
    const std::vector<uint8_t> bomb = grey_png_with_extra(64, 20, 16u << 20);
    EXPECT_LT(bomb.size(), 32768u);
    EXPECT_EQ(decode_png_grey(bomb, 64, 20, grey, error), PngReadResult::FAILED);
    EXPECT_EQ(error, "damaged PNG: its compressed data holds more than the picture");
    // One byte more than the picture is already too much.
    EXPECT_EQ(decode_png_grey(grey_png_with_extra(64, 20, 1), 64, 20, grey, error),
              PngReadResult::FAILED);
}

}  // namespace
