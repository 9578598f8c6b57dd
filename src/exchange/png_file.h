// PNG in and out through libpng, in memory. Pictures are written palette-
// indexed at the smallest bit depth their palette needs; any PNG is read
// (palette, grey or RGB, with or without alpha, 1 to 16 bits, interlaced or
// not) as one brightness a pixel, seen over white, and only when it has the
// size the caller expects, so that no file can make the reader allocate more
// than that size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/screen_picture.h"

struct IndexedPicture {
    uint32_t width = 0, height = 0;
    std::vector<Rgb> palette;     // at most 256 colours
    std::vector<uint8_t> pixels;  // width x height palette indices, rows from the top
};

// The whole PNG file for `picture`; false with `error` set when libpng fails.
bool encode_png(const IndexedPicture& picture, std::vector<uint8_t>& file, std::string& error);

struct GreyPicture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // 0 black to 255 white
};

enum class PngReadResult { OK, WRONG_SIZE, FAILED };

// Decodes `file` when its picture is `want_width` x `want_height`. On
// WRONG_SIZE the picture's width and height are set and nothing else is
// read; on FAILED `error` says why.
PngReadResult decode_png_grey(const std::vector<uint8_t>& file, uint32_t want_width,
                              uint32_t want_height, GreyPicture& picture, std::string& error);

// A grey value darker than mid-grey is ink.
inline bool is_ink(uint8_t grey) {
    return grey < 128;
}
