// The tile bitmaps of the offered cell types as one picture: 16 tiles a row
// in cell-type order, each 8 x 8 pixels, ink black on white, with a 1-pixel
// grey grid around and between them. The 16K engine's ten tiles make one
// row of ten (91 x 10 pixels), the 48K engine's 256 a square of 145 x 145.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/png_file.h"
#include "image/snapshot_image.h"

inline constexpr int SHEET_TILES_ACROSS = 16;
inline constexpr uint32_t SHEET_CELL = 9;  // 8 pixels and the grid line after them

uint32_t tile_sheet_width(const SnapshotImage& image);
uint32_t tile_sheet_height(const SnapshotImage& image);

IndexedPicture tile_sheet_picture(const SnapshotImage& image);

// Reads the tiles from a sheet (a darker pixel than mid-grey is ink; the
// grid is ignored) and writes the changed bytes into the image. False with
// `error` set, and the image untouched, when the sheet has another size or
// a changed tile lies where the image cannot hold it.
bool import_tile_sheet(SnapshotImage& image, const GreyPicture& sheet, std::string& error,
                       int* changed_bytes = nullptr);
