/*
 * Maps the title picture to the image's title bytes and back. title_byte_address and title_bit
 * together locate one pixel, and both export and import use them, so the bit layout is kept in one
 * place. Import stages the bytes and applies them after the last one was accepted.
 */
#include "exchange/title_picture.h"

#include "exchange/staged_writes.h"
#include "image/game_memory.h"

// Ten bands of 32 bytes; band b holds picture rows 2b and 2b + 1, byte k of
// a band columns 2k and 2k + 1: bits 0x10 and 0x20 on the upper row, 0x01
// and 0x02 on the lower.
uint16_t title_byte_address(int column, int row) {
    // Column 5, row 3 lies in band 1, byte 2, at offset 34; title_bit gives 0x01 << 1 = 0x02 for
    // it.
    return static_cast<uint16_t>(TITLE_BITMAP_ADDRESS + (row / 2) * 32 + column / 2);
}

uint8_t title_bit(int column, int row) {
    return static_cast<uint8_t>((row % 2 ? 0x01 : 0x10) << (column % 2));
}

bool title_ink(const SnapshotImage& image, int column, int row) {
    return (image.peek_byte(title_byte_address(column, row)) & title_bit(column, row)) != 0;
}

IndexedPicture title_picture(const SnapshotImage& image) {
    IndexedPicture picture;
    picture.width = TITLE_WIDTH;
    picture.height = TITLE_HEIGHT;
    // Index 0 is white paper and 1 black ink, as the pixel loop below assigns them.
    picture.palette = {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}};
    picture.pixels.resize(TITLE_WIDTH * TITLE_HEIGHT);
    for (uint32_t row = 0; row < TITLE_HEIGHT; ++row)
        for (uint32_t column = 0; column < TITLE_WIDTH; ++column)
            picture.pixels[row * TITLE_WIDTH + column] =
                title_ink(image, static_cast<int>(column), static_cast<int>(row)) ? 1 : 0;
    return picture;
}

bool import_title_picture(SnapshotImage& image, const GreyPicture& picture, std::string& error,
                          int* changed_bytes) {
    if (picture.width != TITLE_WIDTH || picture.height != TITLE_HEIGHT) {
        error = "the picture is " + std::to_string(picture.width) + " x " +
                std::to_string(picture.height) + " pixels; the title is 64 x 20";
        return false;
    }
    StagedWrites writes(image);
    // Steps by two both ways, so that one pass gathers the four pixels of a byte and requests that
    // byte once.
    for (int band_row = 0; band_row < static_cast<int>(TITLE_HEIGHT); band_row += 2) {
        for (int column = 0; column < static_cast<int>(TITLE_WIDTH); column += 2) {
            const uint16_t address = title_byte_address(column, band_row);
            // Starts from the present byte because its other four bits must survive.
            uint8_t byte = image.peek_byte(address);
            for (int r = band_row; r < band_row + 2; ++r) {
                for (int c = column; c < column + 2; ++c) {
                    const bool ink = is_ink(picture.pixels[static_cast<size_t>(r) * TITLE_WIDTH +
                                                           static_cast<size_t>(c)]);
                    // Paper has to clear the bit, since the old title may have ink there.
                    byte = static_cast<uint8_t>(ink ? byte | title_bit(c, r)
                                                    : byte & ~title_bit(c, r));
                }
            }
            // Returning here drops the staged bytes before apply.
            if (!writes.request(address, byte, 0, error)) return false;
        }
    }
    const int changes = writes.apply();
    if (changed_bytes) *changed_bytes = changes;
    return true;
}
