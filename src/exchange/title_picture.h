// The title picture as a PNG of 64 x 20 pixels, ink black on white. Only the
// picture's own bits of the title bytes are read and written; the other four
// bits of every byte keep what they hold.
#pragma once
#include <string>

#include "exchange/png_file.h"
#include "image/snapshot_image.h"

inline constexpr uint32_t TITLE_WIDTH = 64;
inline constexpr uint32_t TITLE_HEIGHT = 20;

// Whether picture pixel (column, row) is ink, and the byte with it set so.
bool title_ink(const SnapshotImage& image, int column, int row);
uint16_t title_byte_address(int column, int row);
uint8_t title_bit(int column, int row);

IndexedPicture title_picture(const SnapshotImage& image);

// Writes the picture's pixels into the title bytes; false with `error` set,
// and the image untouched, when it is not 64 x 20.
bool import_title_picture(SnapshotImage& image, const GreyPicture& picture, std::string& error,
                          int* changed_bytes = nullptr);
