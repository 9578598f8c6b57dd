// Writing the text form. Everything is read afresh from the image through
// the memory map; the layout keeps a map column straight down the page so
// that a diff of two exports shows an edited cell in place, and each level,
// tile and the title open with a line of their own ("level 3", "tile 0a",
// "title") that a diff can name a change by.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exchange/game_text.h"
#include "exchange/level_facts.h"
#include "exchange/title_picture.h"

namespace {

void append(std::string& text, const char* format, auto... values) {
    char line[160];
    const int length = std::snprintf(line, sizeof line, format, values...);
    if (length > 0)
        text.append(line, static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length)
                                                                    : sizeof line - 1);
}

void write_sprite(const SnapshotImage& image, std::string& text, const TextSprite& sprite,
                  int level) {
    const uint16_t word = get_level_word(image, sprite.slot, level);
    int16_t row = 0, column = 0;
    if (word_on_map(word, &row, &column))
        append(text, "%s %d %d\n", sprite.name, row, column);
    else
        append(text, "%s word=0x%04x  # off the map, kept as it is\n", sprite.name, word);
}

void write_displacement(const SnapshotImage& image, std::string& text, const LevelMap& map,
                        int level) {
    const uint16_t word = get_level_word(image, SLOT_DISPLACEMENT, level);
    int dy = 0, dx = 0;
    if (displacement_steps(map, word, &dy, &dx) && std::abs(dy) <= TEXT_MAX_STEP &&
        std::abs(dx) <= TEXT_MAX_STEP)
        append(text, "displacement dy=%d dx=%d word=0x%04x\n", dy, dx, word);
    else
        append(text, "displacement word=0x%04x\n", word);
}

void write_map(std::string& text, const LevelMap& map) {
    text += "map\n#";
    for (int column = 0; column < MAP_COLUMNS; ++column) append(text, "%3d", column);
    text += '\n';
    for (int row = 0; row < MAP_ROWS; ++row) {
        text += ' ';
        for (int column = 0; column < MAP_COLUMNS; ++column)
            append(text, " %02x", map[static_cast<size_t>(row * MAP_COLUMNS + column)]);
        append(text, "  # %d\n", row);
    }
}

void write_bits(std::string& text, uint8_t bits) {
    for (int column = 0; column < 8; ++column) text += (bits & (0x80 >> column)) ? '#' : '.';
}

}  // namespace

std::string export_game_text(const SnapshotImage& image) {
    std::string text;
    text.reserve(is_16k_engine(image) ? 16000 : 150000);
    append(text, "%s %d\n", TEXT_FORMAT_NAME, TEXT_FORMAT_VERSION);
    // Nothing here names the file: the text of one game is the same
    // wherever the snapshot lies (git hands a diff's two sides over as
    // files in a temporary folder), so that a diff shows only the game.
    text += "# The game data of a Mighty Morris snapshot, written by mmedit " MMEDIT_VERSION ".\n";
    text +=
        "# Levels, rows and columns count from 0 (rows 0-23 from the top, columns 0-31\n"
        "# from the left); cell types and tiles are hexadecimal; # is ink in a tile.\n";
    append(text, "engine %s\n", is_16k_engine(image) ? "16k" : "48k");
    append(text, "levels %d\n", level_count(image));

    for (int level = 0; level < max_level_count(image); ++level) {
        const LevelMap map = read_level_map(image, level);
        append(text, "\nlevel %d\n", level);
        for (const TextSprite& sprite : TEXT_SPRITES) write_sprite(image, text, sprite, level);
        write_displacement(image, text, map, level);
        write_map(text, map);
    }

    const uint16_t tiles = tile_graphics_address(image);
    for (int type = 0; type < offered_cell_types(image); ++type) {
        append(text, "\ntile %02x\n", type);
        for (int row = 0; row < TILE_ROWS; ++row) {
            write_bits(text, image.peek_byte(static_cast<uint16_t>(tiles + 8 * type + row)));
            text += '\n';
        }
    }

    text += "\ntitle\n";
    for (int row = 0; row < static_cast<int>(TITLE_HEIGHT); ++row) {
        for (int column = 0; column < static_cast<int>(TITLE_WIDTH); ++column)
            text += title_ink(image, column, row) ? '#' : '.';
        text += '\n';
    }
    return text;
}
