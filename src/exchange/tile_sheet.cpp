/*
 * Converts the tile bitmaps in the image to an indexed picture and back. Both directions walk the
 * offered cell types in the same order and find pixels and bytes through tile_x, tile_y and
 * tile_byte_address, so an exported sheet reads back into the bytes it came from. Import checks
 * the size first, then collects the bytes in StagedWrites and applies them only after the last
 * request was accepted.
 */
#include "exchange/tile_sheet.h"

#include <cstdio>

#include "exchange/level_facts.h"
#include "exchange/staged_writes.h"
#include "image/game_memory.h"

namespace {

// Indices into the palette set in tile_sheet_picture; the two must change together.
constexpr uint8_t PAPER = 0, INK = 1, GRID = 2;
constexpr int TILE_PIXELS = 8;

int tiles_across(const SnapshotImage& image) {
    const int types = offered_cell_types(image);
    return types < SHEET_TILES_ACROSS ? types : SHEET_TILES_ACROSS;
}
// Rounds up, so a partly filled last row still counts: 10 types give 25 / 16 = 1 row, 256 give 271
// / 16 = 16.
int tile_rows(const SnapshotImage& image) {
    return (offered_cell_types(image) + SHEET_TILES_ACROSS - 1) / SHEET_TILES_ACROSS;
}

// The image address of row `row` of cell type `type`'s bitmap.
uint16_t tile_byte_address(const SnapshotImage& image, int type, int row) {
    // Tiles lie one after another, eight bytes each from the top row down: type 3, row 2 is 26
    // bytes past the start.
    return static_cast<uint16_t>(tile_graphics_address(image) + 8 * type + row);
}

// Top-left pixel of a tile in the sheet.
uint32_t tile_x(int type) {
    // The leading 1 steps over the outer grid line: type 17 stands in column 1, so x is 10.
    return 1 + SHEET_CELL * static_cast<uint32_t>(type % SHEET_TILES_ACROSS);
}
uint32_t tile_y(int type) {
    return 1 + SHEET_CELL * static_cast<uint32_t>(type / SHEET_TILES_ACROSS);
}

}  // namespace

uint32_t tile_sheet_width(const SnapshotImage& image) {
    return 1 + SHEET_CELL * static_cast<uint32_t>(tiles_across(image));
}
uint32_t tile_sheet_height(const SnapshotImage& image) {
    return 1 + SHEET_CELL * static_cast<uint32_t>(tile_rows(image));
}

IndexedPicture tile_sheet_picture(const SnapshotImage& image) {
    IndexedPicture sheet;
    sheet.width = tile_sheet_width(image);
    sheet.height = tile_sheet_height(image);
    sheet.palette = {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}, {0xA0, 0xA0, 0xA0}};
    // All pixels start as grid and the loops overwrite just the tile interiors, which leaves the
    // lines and any unused cells of the last row grey.
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, GRID);
    for (int type = 0; type < offered_cell_types(image); ++type) {
        for (int row = 0; row < TILE_PIXELS; ++row) {
            const uint8_t bits = image.peek_byte(tile_byte_address(image, type, row));
            const size_t line =
                static_cast<size_t>(tile_y(type) + static_cast<uint32_t>(row)) * sheet.width;
            for (int column = 0; column < TILE_PIXELS; ++column)
                sheet.pixels[line + tile_x(type) + static_cast<uint32_t>(column)] =
                    (bits & (0x80 >> column)) ? INK : PAPER;
        }
    }
    return sheet;
}

bool import_tile_sheet(SnapshotImage& image, const GreyPicture& sheet, std::string& error,
                       int* changed_bytes) {
    // The size depends on the image's engine, and the pixel indexing below relies on this check.
    if (sheet.width != tile_sheet_width(image) || sheet.height != tile_sheet_height(image)) {
        error = "the picture is " + std::to_string(sheet.width) + " x " +
                std::to_string(sheet.height) + " pixels; a tile sheet of this snapshot is " +
                std::to_string(tile_sheet_width(image)) + " x " +
                std::to_string(tile_sheet_height(image));
        return false;
    }
    StagedWrites writes(image);
    for (int type = 0; type < offered_cell_types(image); ++type) {
        for (int row = 0; row < TILE_PIXELS; ++row) {
            // Built from zero: all eight bits come from the sheet.
            uint8_t bits = 0;
            const size_t line =
                static_cast<size_t>(tile_y(type) + static_cast<uint32_t>(row)) * sheet.width;
            for (int column = 0; column < TILE_PIXELS; ++column)
                if (is_ink(sheet.pixels[line + tile_x(type) + static_cast<uint32_t>(column)]))
                    bits = static_cast<uint8_t>(bits | (0x80 >> column));
            std::string why;
            if (!writes.request(tile_byte_address(image, type, row), bits, 0, why)) {
                char where[32];
                std::snprintf(where, sizeof where, "tile %02x: ", type);
                error = where + why;
                return false;
            }
        }
    }
    // The image is first changed here, after every tile has passed.
    const int changes = writes.apply();
    if (changed_bytes) *changed_bytes = changes;
    return true;
}
