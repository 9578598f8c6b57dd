// The tile sheet and title picture imports on any PNG file, over the demo
// game (the first byte chooses which). A file that is refused leaves the
// image as it was; one that is taken changes nothing but the tile bitmaps,
// or but the title's own bits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "exchange/png_file.h"
#include "exchange/tile_sheet.h"
#include "exchange/title_picture.h"
#include "fixtures/snapshot_builder.h"
#include "fuzz_input.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "picture_import_fuzz: %s\n", what);
    std::abort();
}

// Which bits of the byte at `address` the import may change.
uint8_t changeable(const SnapshotImage& image, bool tiles, uint16_t address) {
    if (tiles) {
        const uint16_t first = tile_graphics_address(image);
        return static_cast<uint16_t>(address - first) < 8 * 10 ? 0xFF : 0x00;
    }
    return address >= TITLE_BITMAP_ADDRESS && address < TITLE_BITMAP_ADDRESS + TITLE_BITMAP_SIZE
               ? 0x33
               : 0x00;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const SnapshotBuilder demo = demo_snapshot();
    FuzzInput input(data, size);
    const bool tiles = (input.byte() & 1) != 0;
    const std::vector<uint8_t> file = input.rest();

    const auto image = std::make_unique<SnapshotImage>();
    demo.poke_into_image(*image);
    const std::vector<uint8_t> before = image->encode();
    GreyPicture picture;
    std::string error;
    const uint32_t width = tiles ? tile_sheet_width(*image) : TITLE_WIDTH;
    const uint32_t height = tiles ? tile_sheet_height(*image) : TITLE_HEIGHT;
    const PngReadResult read = decode_png_grey(file, width, height, picture, error);
    check(image->encode() == before, "reading a picture changed the image");
    if (read == PngReadResult::FAILED) return 0;
    if (read == PngReadResult::OK)
        check(picture.width == width && picture.height == height &&
                  picture.pixels.size() == static_cast<size_t>(width) * height,
              "a picture read has another size");
    const bool taken = tiles ? import_tile_sheet(*image, picture, error)
                             : import_title_picture(*image, picture, error);
    const std::vector<uint8_t> after = image->encode();
    check(taken == (read == PngReadResult::OK), "the size check and the import disagree");
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a) {
        const size_t at = SNA_HEADER_SIZE + (a - RAM_START);
        const auto address = static_cast<uint16_t>(a);
        check(((before[at] ^ after[at]) & ~changeable(*image, tiles, address)) == 0,
              "the import changed a byte it does not own");
    }
    return 0;
}
