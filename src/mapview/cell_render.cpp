// One 8x8 block of the map view: a map cell (tile bitmap of its cell type) or
// a sprite quarter (one of the sprite's four bitmaps), read from the image and
// written straight into the framebuffer. Map row r is drawn on character row
// r + 1, under the status line.
//
// A block is classed by its graphics address alone: addresses from the Morris
// bitmap band upwards are sprites, everything below is a tile whose cell type
// picks the colours. Nothing tests the position: a block at row 24 or column
// 32 lands where the offset arithmetic puts it, wrapped at 16 bits inside the
// mode's segment.
#include "mapview/cell_render.h"

#include <array>
#include <cstring>

#include "display/display_mode.h"
#include "display/framebuffer_geometry.h"
#include "display/text.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "pc/video_memory.h"

// Two characters a cell type on the monochrome screen, code page 437.
const char cell_type_labels[19][2] = {
    {'\x20', '\x20'}, {'\xCD', '\xCD'}, {'\x2A', '\x2A'}, {'\xC4', '\x10'}, {'\xBA', '\x20'},
    {'\xC9', '\xCD'}, {'\xBB', '\x20'}, {'\xC8', '\xCD'}, {'\xBC', '\x20'}, {'\xB0', '\xB0'},
    {'\xCA', '\xCD'}, {'\xCB', '\xCD'}, {'\xB9', '\x20'}, {'\xCC', '\xCD'}, {'\xCE', '\xCD'},
    {'\xD0', '\x20'}, {'\xD2', '\x20'}, {'\xB5', '\x20'}, {'\xC6', '\xCD'},
};

namespace {

constexpr int LABELLED_TYPES = 19;

// Lower bounds of the three sprite bands: each band starts 0x20 below its
// sprite's bitmap.
constexpr uint16_t BELL_BAND = 0x7EC7;
constexpr uint16_t KEEPER_BAND = 0x7DC7;
constexpr uint16_t MORRIS_BAND = 0x7CC7;

enum BlockClass { CLASS_BELL, CLASS_KEEPER, CLASS_MORRIS, CLASS_TILE };

BlockClass classify(uint16_t graphics_address) {
    if (graphics_address >= BELL_BAND) return CLASS_BELL;
    if (graphics_address >= KEEPER_BAND) return CLASS_KEEPER;
    if (graphics_address >= MORRIS_BAND) return CLASS_MORRIS;
    return CLASS_TILE;
}

// The colours of a block, by what it shows: a sprite by its band, a tile by
// its cell type (2 and 3 have their own ink, 9 its own paper). In mode 0x13
// the highlight inverts the plain colours; in mode 4 it has its own.
struct CellColours {
    uint8_t vga_ink, vga_paper;
    uint8_t cga_ink, cga_paper;  // plain
    uint8_t cga_highlight_ink, cga_highlight_paper;
};

enum ColourKind {
    COLOURS_MORRIS,
    COLOURS_KEEPER,
    COLOURS_BELL,
    COLOURS_TILE,
    COLOURS_TILE_2,
    COLOURS_TILE_3,
    COLOURS_TILE_9
};

constexpr CellColours CELL_COLOURS[] = {
    {1, 15, 0xAA, 0xFF, 0x55, 0x00},   // Morris
    {5, 15, 0xAA, 0xFF, 0x55, 0x00},   // a keeper
    {4, 15, 0xAA, 0xFF, 0x55, 0x00},   // the bell
    {11, 15, 0x55, 0xFF, 0xAA, 0x00},  // any other tile
    {10, 15, 0xAA, 0xFF, 0x55, 0x00},  // cell type 2
    {0, 15, 0x00, 0xFF, 0xFF, 0x00},   // cell type 3
    {11, 14, 0x55, 0xEE, 0xAA, 0x22},  // cell type 9, its paper checkered in mode 4
};

const CellColours& colours_of(BlockClass kind, int index) {
    switch (kind) {
    case CLASS_MORRIS:
        return CELL_COLOURS[COLOURS_MORRIS];
    case CLASS_KEEPER:
        return CELL_COLOURS[COLOURS_KEEPER];
    case CLASS_BELL:
        return CELL_COLOURS[COLOURS_BELL];
    case CLASS_TILE:
        break;
    }
    switch (index) {
    case 2:
        return CELL_COLOURS[COLOURS_TILE_2];
    case 3:
        return CELL_COLOURS[COLOURS_TILE_3];
    case 9:
        return CELL_COLOURS[COLOURS_TILE_9];
    default:
        return CELL_COLOURS[COLOURS_TILE];
    }
}

// Spectrum address of row 0 of block `index`: G + 8n, wrapping at 16 bits.
uint16_t block_address(uint16_t graphics_address, int index) {
    return static_cast<uint16_t>(graphics_address + static_cast<uint32_t>(index) * 8u);
}

// The first two characters of a 16-bit number printed as "%02x": lower-case
// hexadecimal with at least two digits.
void hex_label(uint16_t value, char* label) {
    static const char DIGITS[] = "0123456789abcdef";
    int shift = 4;  // of the first digit: two digits below 0x100
    if (value >= 0x1000) {
        shift = 12;
    } else if (value >= 0x100) {
        shift = 8;
    }
    label[0] = DIGITS[(value >> shift) & 0xF];
    label[1] = DIGITS[(value >> (shift - 4)) & 0xF];
}

constexpr uint64_t REPEAT_BYTE = 0x0101010101010101ull;

// For each bitmap byte, the 8 VGA pixels as 0xFF where the bit is set and
// 0x00 where it is clear, leftmost pixel (bit 7) first.
using PixelMask = std::array<uint8_t, 8>;
constexpr std::array<PixelMask, 256> make_pixel_masks() {
    std::array<PixelMask, 256> masks{};
    for (uint32_t bits = 0; bits < 256; ++bits) {
        for (uint32_t j = 0; j < 8; ++j) {
            masks[bits][j] = (bits & (0x80u >> j)) ? 0xFF : 0x00;
        }
    }
    return masks;
}
constexpr std::array<PixelMask, 256> PIXEL_MASKS = make_pixel_masks();

}  // namespace

void draw_cell_vga(EditSession& s, int row, int column, int index, int highlight,
                   uint16_t graphics_address) {
    const CellColours& colours = colours_of(classify(graphics_address), index);
    uint8_t ink = colours.vga_ink;
    uint8_t paper = colours.vga_paper;
    if (highlight) {
        ink = static_cast<uint8_t>((~ink & 7) | (ink & 8));
        paper = static_cast<uint8_t>(~paper & 15);
    }

    const uint32_t top =
        static_cast<uint32_t>(row) * 2560u + static_cast<uint32_t>(column) * 8u + 2560u;
    const uint16_t source = block_address(graphics_address, index);
    const uint64_t ink_bytes = ink * REPEAT_BYTE;
    const uint64_t paper_bytes = paper * REPEAT_BYTE;
    for (uint32_t i = 0; i < 8; ++i) {
        const uint8_t bits = s.image.peek_byte(static_cast<uint16_t>(source + i));
        uint64_t mask;
        std::memcpy(&mask, PIXEL_MASKS[bits].data(), 8);
        const uint64_t pixels = (ink_bytes & mask) | (paper_bytes & ~mask);
        const uint16_t at = static_cast<uint16_t>(top + i * VGA_LINE_BYTES);
        if (at <= SEGMENT_BYTES - 8u) {
            std::memcpy(&s.pc.vga_memory[at], &pixels, 8);
        } else {
            uint8_t line[8];
            std::memcpy(line, &pixels, 8);
            for (uint16_t j = 0; j < 8; ++j) {
                s.pc.vga_memory[static_cast<uint16_t>(at + j)] = line[j];
            }
        }
    }
}

void draw_cell_cga(EditSession& s, int row, int column, int index, int highlight,
                   uint16_t graphics_address) {
    const CellColours& colours = colours_of(classify(graphics_address), index);
    const uint8_t ink = highlight ? colours.cga_highlight_ink : colours.cga_ink;
    uint8_t paper = highlight ? colours.cga_highlight_paper : colours.cga_paper;

    const uint32_t first = static_cast<uint32_t>(row) * VGA_LINE_BYTES +
                           static_cast<uint32_t>(column) * 2u + VGA_LINE_BYTES;
    const uint16_t source = block_address(graphics_address, index);
    uint16_t d = 0;  // offset of the current pixel row's line from the first
    for (uint32_t i = 0; i < 8; ++i) {
        const uint8_t bits = s.image.peek_byte(static_cast<uint16_t>(source + i));
        const uint8_t hi = cga_nibble_table[bits >> 4];
        const uint8_t lo = cga_nibble_table[bits & 0x0F];
        const uint32_t at = first + d;
        s.pc.cga_memory[static_cast<uint16_t>(at)] =
            static_cast<uint8_t>((ink & hi) | (paper & static_cast<uint8_t>(~hi)));
        s.pc.cga_memory[static_cast<uint16_t>(at + 1u)] =
            static_cast<uint8_t>((ink & lo) | (paper & static_cast<uint8_t>(~lo)));
        // The checkered paper of cell type 9 alternates with every pixel row.
        if (index == 9) paper = static_cast<uint8_t>(paper ^ 0xFF);
        if (i & 1) d = static_cast<uint16_t>(d + CGA_LINE_BYTES);
        d = static_cast<uint16_t>(d ^ CGA_BANK_OFFSET);
    }
}

void draw_cell_mda(EditSession& s, int row, int column, int index, int highlight,
                   uint16_t graphics_address) {
    const uint8_t attribute = highlight ? 0x07 : 0x70;
    char label[2];
    switch (classify(graphics_address)) {
    case CLASS_BELL:
        label[0] = label[1] = 'B';
        break;
    case CLASS_KEEPER:
        label[0] = label[1] = 'K';
        break;
    case CLASS_MORRIS:
        label[0] = label[1] = 'M';
        break;
    case CLASS_TILE:
        if (index >= 0 && index < LABELLED_TYPES) {
            label[0] = cell_type_labels[index][0];
            label[1] = cell_type_labels[index][1];
        } else {
            hex_label(static_cast<uint16_t>(index), label);
        }
        break;
    }
    const uint32_t at =
        static_cast<uint32_t>(row) * 160u + static_cast<uint32_t>(column) * 4u + 160u;
    s.pc.mda_memory[static_cast<uint16_t>(at)] = static_cast<uint8_t>(label[0]);
    s.pc.mda_memory[static_cast<uint16_t>(at + 1u)] = attribute;
    s.pc.mda_memory[static_cast<uint16_t>(at + 2u)] = static_cast<uint8_t>(label[1]);
    s.pc.mda_memory[static_cast<uint16_t>(at + 3u)] = attribute;
}

namespace {

// The renderer of the mode in force; nothing for a mode other than 0, 1, 2.
void draw_block(EditSession& s, int row, int column, int index, int highlight,
                uint16_t graphics_address) {
    switch (s.state.display_mode) {
    case MODE_VGA:
        draw_cell_vga(s, row, column, index, highlight, graphics_address);
        break;
    case MODE_CGA:
        draw_cell_cga(s, row, column, index, highlight, graphics_address);
        break;
    case MODE_MDA:
        draw_cell_mda(s, row, column, index, highlight, graphics_address);
        break;
    default:
        break;
    }
}

bool drawable_mode(const EditSession& s) {
    const uint8_t mode = s.state.display_mode;
    return mode == MODE_VGA || mode == MODE_CGA || mode == MODE_MDA;
}

}  // namespace

void draw_cell(EditSession& s, int row, int column, int cell_type, int highlight) {
    // The tile pointer is read afresh for every cell, and not at all when
    // there is nothing to draw.
    if (!drawable_mode(s)) return;
    draw_block(s, row, column, cell_type, highlight, tile_graphics_address(s.image));
}

void draw_sprite(EditSession& s, int row, int column, uint16_t graphics_address, int highlight) {
    // The next row and column in unsigned arithmetic, so that no position
    // overflows; the renderers wrap the offsets anyway.
    const int next_row = static_cast<int>(static_cast<uint32_t>(row) + 1u);
    const int next_column = static_cast<int>(static_cast<uint32_t>(column) + 1u);
    draw_block(s, row, column, 0, highlight, graphics_address);
    draw_block(s, row, next_column, 1, highlight, graphics_address);
    draw_block(s, next_row, column, 2, highlight, graphics_address);
    draw_block(s, next_row, next_column, 3, highlight, graphics_address);
}
