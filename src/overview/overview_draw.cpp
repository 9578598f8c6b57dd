/*
 * Paints a grid of small level maps with labels, under a status line, straight into the
 * framebuffer of the session's display mode. Both entry points at the end build a short-lived
 * Painter; a full draw reads the level counts and colours once into a Game, paints the slots, then
 * the status line. The graphics modes put all levels on one screen at one pixel per map cell. Text
 * mode shows the page that holds the chosen level and condenses a block of cells into one
 * character. Nothing is clipped to the screen, so positions must come from the grid layout.
 */
#include "overview/overview_draw.h"

#include <algorithm>
#include <cstdio>

#include "display/framebuffer_geometry.h"
#include "overview/overview_layout.h"
#include "pc/font8x8.h"

namespace {

// Colours of the screen around the thumbnails.
constexpr uint8_t VGA_BACKGROUND = 1;  // blue
constexpr uint8_t VGA_LABEL = 15;      // white
constexpr uint8_t VGA_LABEL_DIM = 7;   // grey: a level the game does not play
constexpr uint8_t VGA_CURSOR = 14;     // yellow frame and label
constexpr uint8_t VGA_FINDING = 12;    // bright red "!"
constexpr uint8_t VGA_BOUNDARY = 13;   // bright magenta bar after the last level played
constexpr uint8_t VGA_STATUS_INK = 0, VGA_STATUS_PAPER = 15;
constexpr uint8_t CGA_BACKGROUND = 0;  // black
constexpr uint8_t CGA_LABEL = 3;       // white
constexpr uint8_t CGA_LABEL_DIM = 1;   // cyan
constexpr uint8_t CGA_CURSOR = 2;      // magenta
constexpr uint8_t CGA_FINDING = 2;
constexpr uint8_t CGA_BOUNDARY = 3;
// Monochrome attributes: 0x70 is dark on lit, and 0x09 is bright and underlined.
constexpr uint8_t MDA_NORMAL = 0x07, MDA_BRIGHT = 0x0F, MDA_REVERSE = 0x70, MDA_STATUS = 0x09;

// The sprites' marks, in drawing order so that Morris is on top, with their
// VGA colours (the map screen's sprite inks) and text-mode letters.
struct SpriteMark {
    int slot;
    uint8_t vga;
    uint8_t letter;
};
constexpr SpriteMark SPRITE_MARKS[3] = {
    {SLOT_BELL, 4, 'B'}, {SLOT_KEEPER, 5, 'K'}, {SLOT_MORRIS, 1, 'M'}};
constexpr uint8_t CGA_SPRITE = 2;  // the map screen draws all three in magenta ink

constexpr uint8_t CURRENT_MARKER = 0x10;  // right-pointing triangle
constexpr uint8_t TEXT_FRAME = 0xB3;      // single vertical line
constexpr uint8_t TEXT_BOUNDARY = 0xBA;   // double vertical line

// Where a graphics address puts a map cell in the map screen's colour
// classes: the sprite bands above the tiles.
constexpr uint16_t MORRIS_BAND = 0x7CC7, KEEPER_BAND = 0x7DC7, BELL_BAND = 0x7EC7;

// A tile is eight bytes, one per pixel row, so type 9 reads bytes 72 to 79 from the start of the
// tiles. One set bit anywhere is enough; the address wraps at 16 bits.
bool tile_has_ink(const SnapshotImage& image, uint16_t tiles, int cell_type) {
    for (int row = 0; row < 8; ++row)
        if (image.peek_byte(static_cast<uint16_t>(tiles + 8 * cell_type + row))) return true;
    return false;
}

// Colours 8 to 15 drop to their dark counterparts, so white 15 becomes grey 7 and yellow 14
// becomes brown 6. Colours 0 to 7 come back unchanged.
uint8_t dim_vga(uint8_t colour) {
    return colour >= 8 ? static_cast<uint8_t>(colour - 8) : colour;
}

// Everything one draw needs to know about the image, read once.
struct Game {
    int levels;
    int played;
    // Colour by cell type, filled in VGA mode only; it stays zero in the others, which must not
    // read it.
    std::array<uint8_t, 256> vga{};
};

// Marker, two-digit number, flag and a space, cut to the label length. The remainder by 100 keeps
// the number at two digits, so the flag stays in its column. view.flagged needs an entry for the
// level.
std::string graphics_label(const OverviewView& view, int level) {
    char text[24];
    std::snprintf(text, sizeof text, "%c%2d%c ", level == view.current ? CURRENT_MARKER : ' ',
                  level % 100, view.flagged[static_cast<size_t>(level)] ? '!' : ' ');
    return std::string(text).substr(0, GRAPHICS_LABEL_LENGTH);
}

// The text is laid over a blank label of fixed length. Replacing as many characters as are
// inserted keeps that length, provided the words fit behind the marker's column. The flag goes in
// last and overwrites whatever stands in the final column.
std::string text_label(const OverviewView& view, const Game& game, int level) {
    std::string label(TEXT_LABEL_LENGTH, ' ');
    if (level == view.current) label[0] = static_cast<char>(CURRENT_MARKER);
    std::string words = "Level " + std::to_string(level);
    // With 10 of 16 levels played, level 9 reads "Level 9 last" and level 10 "10 unplayed". When
    // all are played, no level is called last.
    if (level == game.played - 1 && game.played < game.levels) words += " last";
    if (level >= game.played) words = std::to_string(level) + " unplayed";
    label.replace(1, words.size(), words);
    if (view.flagged[static_cast<size_t>(level)]) label[TEXT_LABEL_LENGTH - 1] = '!';
    return label;
}

// Draws into the framebuffer of the session's display mode.
class Painter {
public:
    // The mode is copied here, so a Painter must not be kept across a change of display mode.
    explicit Painter(EditSession& s) : s_(s), mode_(s.state.display_mode) {}

    void vga_pixel(int x, int y, uint8_t colour) {
        s_.pc.vga_memory[static_cast<uint16_t>(static_cast<uint32_t>(y) * VGA_LINE_BYTES +
                                               static_cast<uint32_t>(x))] = colour;
    }

    void cga_pixel(int x, int y, uint8_t value) {
        const uint32_t offset = static_cast<uint32_t>(y & 1) * CGA_BANK_OFFSET +
                                static_cast<uint32_t>(y >> 1) * CGA_LINE_BYTES +
                                static_cast<uint32_t>(x >> 2);
        const int shift = 6 - 2 * (x & 3);
        uint8_t& byte = s_.pc.cga_memory[static_cast<uint16_t>(offset)];
        byte = static_cast<uint8_t>((byte & ~(3 << shift)) | ((value & 3) << shift));
    }

    // The colour is a VGA palette index or a CGA value from 0 to 3, so callers choose it by mode.
    // Text mode must not come here, as everything but VGA writes to CGA memory.
    void pixel(int x, int y, uint8_t colour) {
        if (mode_ == MODE_VGA)
            vga_pixel(x, y, colour);
        else
            cga_pixel(x, y, colour);
    }

    void fill(int x, int y, int width, int height, uint8_t colour) {
        for (int line = y; line < y + height; ++line)
            for (int column = x; column < x + width; ++column) pixel(column, line, colour);
    }

    // One character of the 8x8 font at pixel (x, y), `rows` glyph rows.
    void glyph(int x, int y, uint8_t code, uint8_t ink, uint8_t paper, int rows) {
        // Eight bytes per character, with bit 7 as the left pixel. Clear bits are painted in the
        // paper colour, so a glyph replaces what was beneath it.
        const uint8_t* bits = &font8x8[static_cast<uint32_t>(code) * 8u];
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < 8; ++column)
                pixel(x + column, y + row, (bits[row] & (0x80 >> column)) ? ink : paper);
    }

    void mda_cell(int column, int row, uint8_t code, uint8_t attribute) {
        const uint32_t at =
            static_cast<uint32_t>(row) * TEXT_ROW_BYTES + static_cast<uint32_t>(column) * 2u;
        s_.pc.mda_memory[static_cast<uint16_t>(at)] = code;
        s_.pc.mda_memory[static_cast<uint16_t>(at + 1u)] = attribute;
    }

    void mda_text(int column, int row, const std::string& text, uint8_t attribute) {
        for (size_t i = 0; i < text.size(); ++i)
            mda_cell(column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attribute);
    }

    Game read_game() const {
        Game game{max_level_count(s_.image), played_levels(s_.image), {}};
        // Working out a colour scans tile bytes, so it is done once per type instead of once per
        // map cell. CGA has no such table because its teleport value also depends on the pixel's
        // position.
        if (mode_ == MODE_VGA)
            for (int type = 0; type < 256; ++type)
                game.vga[static_cast<size_t>(type)] = thumbnail_colour_vga(s_.image, type);
        return game;
    }

    void draw_sprite_marks_graphics(int level, int x, int y, bool dim) {
        for (const SpriteMark& mark : SPRITE_MARKS) {
            int16_t row = 0, column = 0;
            get_level_position(s_.image, mark.slot, level, &row, &column);
            // A sprite placed outside the map gets no mark.
            if (row < 0 || row >= MAP_ROWS || column < 0 || column >= MAP_COLUMNS) continue;
            const uint8_t colour =
                mode_ == MODE_VGA ? (dim ? dim_vga(mark.vga) : mark.vga) : CGA_SPRITE;
            // A mark is two by two cells, cut at the map's edge: in the last column it is one
            // pixel wide and does not spill over the frame or the neighbouring slot.
            for (int r = row; r < std::min(row + 2, MAP_ROWS); ++r)
                for (int c = column; c < std::min(column + 2, MAP_COLUMNS); ++c)
                    pixel(x + c, y + r, colour);
        }
    }

    void draw_thumbnail_graphics(const Game& game, int level, int x, int y) {
        const bool dim = level >= game.played;
        const uint16_t map = level_map_address(s_.image, level);
        for (int row = 0; row < MAP_ROWS; ++row)
            for (int column = 0; column < MAP_COLUMNS; ++column) {
                const int type =
                    s_.image.peek_byte(static_cast<uint16_t>(map + row * MAP_COLUMNS + column));
                if (mode_ == MODE_VGA) {
                    const uint8_t colour = game.vga[static_cast<size_t>(type)];
                    vga_pixel(x + column, y + row, dim ? dim_vga(colour) : colour);
                } else {
                    // Column and row are map coordinates, so the teleport pattern starts alike in
                    // each thumbnail. Greying leaves that pattern whole: its value 3 falls on even
                    // columns of even rows, where the sum below is even.
                    uint8_t value = thumbnail_value_cga(s_.image, type, column, row);
                    // Every other white pixel black: the thumbnail greyed.
                    if (dim && value == 3 && ((column + row) & 1)) value = 0;
                    cga_pixel(x + column, y + row, value);
                }
            }
        // The marks come after the cells, which would otherwise cover them.
        draw_sprite_marks_graphics(level, x, y, dim);
    }

    void draw_slot_graphics(const OverviewView& view, const Game& game, int level) {
        const OverviewGrid& grid = GRAPHICS_GRID;
        const SlotCorner corner = slot_corner(mode_, level);
        const bool vga = mode_ == MODE_VGA;
        const bool chosen = level == view.chosen;
        const bool played = level < game.played;
        const uint8_t background = vga ? VGA_BACKGROUND : CGA_BACKGROUND;
        const uint8_t cursor = vga ? VGA_CURSOR : CGA_CURSOR;
        // Wipes the slot first, which also removes the frame and label colours of a slot that is
        // no longer chosen.
        fill(corner.x, corner.y, grid.slot_width, grid.slot_height, background);

        const std::string label = graphics_label(view, level);
        uint8_t ink =
            vga ? (played ? VGA_LABEL : VGA_LABEL_DIM) : (played ? CGA_LABEL : CGA_LABEL_DIM);
        uint8_t paper = background;
        // The chosen label is inverted: dark ink on the cursor colour.
        if (chosen) {
            ink = vga ? 0 : CGA_BACKGROUND;
            paper = cursor;
        }
        for (size_t i = 0; i < label.size(); ++i) {
            const uint8_t code = static_cast<uint8_t>(label[i]);
            // On the chosen label the "!" takes the normal ink, because in CGA the finding colour
            // equals the cursor colour and would vanish against it.
            const uint8_t colour = code == '!' && !chosen ? (vga ? VGA_FINDING : CGA_FINDING) : ink;
            glyph(corner.x + 8 * static_cast<int>(i), corner.y, code, colour, paper, 7);
        }
        const int tx = corner.x + grid.thumb_x, ty = corner.y + grid.thumb_y;
        if (chosen) {
            // A frame two pixels wide round the thumbnail, open at the bottom
            // where the next slot's label begins.
            fill(tx - 2, ty - 1, grid.thumb_width + 4, 1, cursor);
            fill(tx - 2, ty, 2, grid.thumb_height, cursor);
            fill(tx + grid.thumb_width, ty, 2, grid.thumb_height, cursor);
        }
        draw_thumbnail_graphics(game, level, tx, ty);
        // The bar stands at the right edge of the last level played, and is left out when all
        // levels are played. It is drawn last so that the thumbnail and frame cannot cover it.
        if (level == game.played - 1 && game.played < game.levels)
            fill(corner.x + grid.slot_width - 2, corner.y, 2, grid.slot_height,
                 vga ? VGA_BOUNDARY : CGA_BOUNDARY);
    }

    void draw_slot_text(const OverviewView& view, const Game& game, int level) {
        const OverviewGrid& grid = TEXT_GRID;
        const SlotCorner corner = slot_corner(MODE_MDA, level);
        const bool chosen = level == view.chosen;
        const bool played = level < game.played;
        for (int row = 0; row < grid.slot_height; ++row)
            for (int column = 0; column < grid.slot_width; ++column)
                mda_cell(corner.x + column, corner.y + row, ' ', MDA_NORMAL);
        mda_text(corner.x + grid.thumb_x, corner.y, text_label(view, game, level),
                 chosen   ? MDA_REVERSE
                 : played ? MDA_BRIGHT
                          : MDA_NORMAL);

        const uint16_t map = level_map_address(s_.image, level);
        // Zero means no sprite in that character cell. The array has to cover the thumbnail's
        // height and width in characters.
        uint8_t letters[6][16] = {};
        for (const SpriteMark& mark : SPRITE_MARKS) {
            int16_t row = 0, column = 0;
            get_level_position(s_.image, mark.slot, level, &row, &column);
            if (row < 0 || row >= MAP_ROWS || column < 0 || column >= MAP_COLUMNS) continue;
            // Dividing by the block size finds the character that holds the sprite's top left
            // cell. If two sprites share it, the later mark wins, so Morris hides the others.
            letters[row / TEXT_CELL_ROWS][column / TEXT_CELL_COLUMNS] = mark.letter;
        }
        for (int row = 0; row < grid.thumb_height; ++row)
            for (int column = 0; column < grid.thumb_width; ++column) {
                // Counts the cells of the block whose type is not 0; the kind of cell makes no
                // difference to the shade.
                int filled = 0;
                for (int r = 0; r < TEXT_CELL_ROWS; ++r)
                    for (int c = 0; c < TEXT_CELL_COLUMNS; ++c)
                        if (s_.image.peek_byte(static_cast<uint16_t>(
                                map + (row * TEXT_CELL_ROWS + r) * MAP_COLUMNS +
                                column * TEXT_CELL_COLUMNS + c)))
                            ++filled;
                const uint8_t letter = letters[row][column];
                // A sprite's letter takes the place of the shade.
                mda_cell(
                    corner.x + grid.thumb_x + column, corner.y + grid.thumb_y + row,
                    letter ? letter : thumbnail_shade(filled, TEXT_CELL_ROWS * TEXT_CELL_COLUMNS),
                    played ? MDA_BRIGHT : MDA_NORMAL);
            }
        // Text mode frames the sides only, one column outside the thumbnail, so the grid must
        // leave a free column on both sides. The reversed label closes the top.
        if (chosen)
            for (int row = 0; row < grid.thumb_height; ++row) {
                mda_cell(corner.x + grid.thumb_x - 1, corner.y + grid.thumb_y + row, TEXT_FRAME,
                         MDA_BRIGHT);
                mda_cell(corner.x + grid.thumb_x + grid.thumb_width, corner.y + grid.thumb_y + row,
                         TEXT_FRAME, MDA_BRIGHT);
            }
        // Comes after the frame, so the boundary wins if both fall in the slot's last column.
        if (level == game.played - 1 && game.played < game.levels)
            for (int row = 0; row < grid.slot_height; ++row)
                mda_cell(corner.x + grid.slot_width - 1, corner.y + row, TEXT_BOUNDARY, MDA_BRIGHT);
    }

    void draw(const OverviewView& view);
    void draw_status(const OverviewView& view);

private:
    // A reference, not a copy: the session must outlive the Painter.
    EditSession& s_;
    uint8_t mode_;
};

const char* pending_verb(PendingOperation pending) {
    switch (pending) {
    case PendingOperation::SWAP:
        return "Swap";
    case PendingOperation::MOVE:
        return "Move";
    case PendingOperation::COPY:
        return "Copy";
    case PendingOperation::NONE:
        break;
    }
    return "";
}

// 78 characters; a text much longer than this would run past the 80 columns of a row.
const char TEXT_KEYS_1[] =
    "Enter or click: open  S: swap  M: move  C: copy over  X: clear  L: last played";
const char TEXT_KEYS_2[] = "F: findings  Ctrl+U/R: undo/redo  F2: save  ESC: map screen";

}  // namespace

// A stored count of zero still gives 1, so level 0 counts as played, and a count above the maximum
// is cut to it. std::clamp needs the maximum to be at least 1.
int played_levels(const SnapshotImage& image) {
    return std::clamp(level_count(image), 1, max_level_count(image));
}

// Reduces a tile to a single colour: a coloured paper wins outright, otherwise the ink if the tile
// has a set bit, otherwise white.
uint8_t thumbnail_colour_vga(const SnapshotImage& image, int cell_type) {
    const uint16_t tiles = tile_graphics_address(image);
    constexpr uint8_t WHITE = 15;
    uint8_t ink = 11, paper = WHITE;
    // The bands are tested from the highest down, since a higher address also passes the lower
    // tests: 0x7D00 misses the first two and gets ink 1. Inside a band the cell type no longer
    // matters, so even teleports lose their yellow paper.
    if (tiles >= BELL_BAND)
        ink = 4;
    else if (tiles >= KEEPER_BAND)
        ink = 5;
    else if (tiles >= MORRIS_BAND)
        ink = 1;
    else if (cell_type == 2)
        ink = 10;
    else if (cell_type == 3)
        ink = 0;
    else if (cell_type == 9)
        paper = 14;
    if (paper != WHITE) return paper;
    return tile_has_ink(image, tiles, cell_type) ? ink : paper;
}

uint8_t thumbnail_value_cga(const SnapshotImage& image, int cell_type, int x, int y) {
    const uint16_t tiles = tile_graphics_address(image);
    uint8_t ink = 1;
    // The three sprite bands share one ink here, so comparing with the lowest is enough. Below
    // them, type 9 returns its pattern without looking at the tile.
    if (tiles >= MORRIS_BAND || cell_type == 2)
        ink = 2;
    else if (cell_type == 3)
        ink = 0;
    else if (cell_type == 9)
        // The map screen's teleport paper: 3, 2, 3, 2 on even lines and
        // 0, 1, 0, 1 on odd ones.
        return static_cast<uint8_t>((y & 1) ? (x & 1) : 3 - (x & 1));
    return tile_has_ink(image, tiles, cell_type) ? ink : 3;
}

// With 8 cells, 1 or 2 filled give light, 3 to 5 medium, 6 or 7 dark and 8 the full block. A
// single filled cell therefore still shows, and the "- 1" puts exactly three quarters in the dark
// class.
uint8_t thumbnail_shade(int filled, int cells) {
    if (filled <= 0) return ' ';
    if (filled >= cells) return 0xDB;              // full block
    if (filled * 4 <= cells) return 0xB0;          // light shade
    if (filled * 4 <= cells * 3 - 1) return 0xB1;  // medium shade
    return 0xB2;                                   // dark shade
}

// A pending operation replaces the usual summary with a question, such as "Swap level 3 with 7?
// Enter; ESC: no".
std::string overview_status_text(const SnapshotImage& image, const OverviewView& view, int width) {
    std::string text;
    if (view.pending != PendingOperation::NONE) {
        text = std::string(pending_verb(view.pending)) + " level " + std::to_string(view.source) +
               (view.pending == PendingOperation::SWAP   ? " with"
                : view.pending == PendingOperation::MOVE ? " to"
                                                         : " over") +
               " " + std::to_string(view.chosen) + "? Enter; ESC: no";
    } else {
        text = "Level " + std::to_string(view.chosen) + " of " +
               std::to_string(max_level_count(image)) + ", plays " +
               std::to_string(played_levels(image));
        if (view.game_findings) text += ", game !";
        text += width > 40 ? "   F1: keys" : "  F1:keys";
    }
    // Padding or cutting to the exact width makes the new text overwrite all of the old line.
    text.resize(static_cast<size_t>(width), ' ');
    return text;
}

void Painter::draw_status(const OverviewView& view) {
    if (mode_ == MODE_MDA) {
        mda_text(0, 0, overview_status_text(s_.image, view, static_cast<int>(TEXT_COLUMNS)),
                 MDA_STATUS);
        return;
    }
    const bool vga = mode_ == MODE_VGA;
    // 40 characters of 8 pixels span the 320-pixel line.
    const std::string text = overview_status_text(s_.image, view, 40);
    for (size_t i = 0; i < text.size(); ++i)
        glyph(8 * static_cast<int>(i), 0, static_cast<uint8_t>(text[i]), vga ? VGA_STATUS_INK : 0,
              vga ? VGA_STATUS_PAPER : 3, 7);
    // The glyphs are painted seven rows high; this fills the eighth with background to set the
    // status line off from the slots.
    fill(0, 7, 320, 1, vga ? VGA_BACKGROUND : CGA_BACKGROUND);
}

void Painter::draw(const OverviewView& view) {
    // Any other display mode leaves the screen untouched.
    if (mode_ != MODE_VGA && mode_ != MODE_CGA && mode_ != MODE_MDA) return;
    const Game game = read_game();
    if (mode_ == MODE_MDA) {
        // Row 0 is left out because the status text covers its full width.
        for (uint32_t row = 1; row < 25; ++row)
            for (uint32_t column = 0; column < TEXT_COLUMNS; ++column)
                mda_cell(static_cast<int>(column), static_cast<int>(row), ' ', MDA_NORMAL);
        // The page follows from the chosen level, so moving the choice past a page's end turns the
        // page.
        const int page = overview_page(MODE_MDA, view.chosen);
        const int first = first_level_of_page(MODE_MDA, page);
        // The last page may be only partly filled.
        const int last = std::min(first + TEXT_GRID.per_page(), game.levels);
        for (int level = first; level < last; ++level) draw_slot_text(view, game, level);
        // Rounds up: 13 levels at 6 per page would make 3 pages.
        const int pages = (game.levels + TEXT_GRID.per_page() - 1) / TEXT_GRID.per_page();
        mda_text(0, 23, TEXT_KEYS_1, MDA_NORMAL);
        mda_text(0, 24, TEXT_KEYS_2, MDA_NORMAL);
        if (pages > 1)
            mda_text(68, 24, "PgUp/PgDn " + std::to_string(page + 1) + "/" + std::to_string(pages),
                     MDA_NORMAL);
    } else {
        fill(0, 8, 320, 192, mode_ == MODE_VGA ? VGA_BACKGROUND : CGA_BACKGROUND);
        for (int level = 0; level < game.levels; ++level) draw_slot_graphics(view, game, level);
    }
    draw_status(view);
}

// Leaves the slots alone, so a newly chosen level needs draw_overview to move the frame.
void draw_overview_status(EditSession& s, const OverviewView& view) {
    Painter(s).draw_status(view);
}

void draw_overview(EditSession& s, const OverviewView& view) {
    Painter(s).draw(view);
}
