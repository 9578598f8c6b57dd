#include "exchange/game_summary.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "exchange/game_text.h"
#include "exchange/json_text.h"
#include "exchange/level_facts.h"
#include "image/snapshot_formats.h"

namespace {

void append(std::string& text, const char* format, auto... values) {
    char line[160];
    const int length = std::snprintf(line, sizeof line, format, values...);
    if (length > 0) text.append(line, std::min(static_cast<size_t>(length), sizeof line - 1));
}

// "SNA" for a .sna.
std::string format_name(const SnapshotImage& image) {
    return snapshot_format_row(image.format()).name;
}

std::array<int, 256> cell_counts(const LevelMap& map) {
    std::array<int, 256> counts{};
    for (uint8_t cell : map) ++counts[cell];
    return counts;
}

}  // namespace

std::string game_summary_text(const SnapshotImage& image, const std::string& file_name) {
    std::string text;
    text += file_name + ": " + format_name(image) + " snapshot, ";
    append(text, "%s engine, plays %d of %d levels, %d cell types, tiles at 0x%04x\n",
           is_16k_engine(image) ? "16K" : "48K", level_count(image), max_level_count(image),
           offered_cell_types(image), tile_graphics_address(image));
    for (int level = 0; level < max_level_count(image); ++level) {
        const LevelMap map = read_level_map(image, level);
        append(text, "level %2d:", level);
        for (const TextSprite& sprite : TEXT_SPRITES) {
            const uint16_t word = get_level_word(image, sprite.slot, level);
            int16_t row = 0, column = 0;
            if (word_on_map(word, &row, &column))
                append(text, "  %s %d,%d", sprite.name, row, column);
            else
                append(text, "  %s off the map (0x%04x)", sprite.name, word);
        }
        const uint16_t word = get_level_word(image, SLOT_DISPLACEMENT, level);
        int dy = 0, dx = 0;
        append(text, "  displacement 0x%04x", word);
        if (displacement_steps(map, word, &dy, &dx)) append(text, " (dy=%d dx=%d)", dy, dx);
        text += "\n         ";
        const std::array<int, 256> counts = cell_counts(map);
        for (int type = 0; type < 256; ++type)
            if (counts[static_cast<size_t>(type)])
                append(text, " %02x:%d", type, counts[static_cast<size_t>(type)]);
        text += '\n';
    }
    return text;
}

std::string game_summary_json(const SnapshotImage& image, const std::string& file_name) {
    std::string json = "{\n";
    json += "  \"file\": " + json_string(file_name) + ",\n";
    json += "  \"format\": " + json_string(format_name(image)) + ",\n";
    append(json, "  \"engine\": \"%s\",\n", is_16k_engine(image) ? "16k" : "48k");
    append(json, "  \"level_count\": %d,\n  \"max_level_count\": %d,\n", level_count(image),
           max_level_count(image));
    append(json, "  \"cell_type_count\": %d,\n  \"tile_address\": %u,\n", offered_cell_types(image),
           static_cast<unsigned>(tile_graphics_address(image)));
    json += "  \"levels\": [";
    for (int level = 0; level < max_level_count(image); ++level) {
        const LevelMap map = read_level_map(image, level);
        append(json, "%s\n    {\"level\": %d, \"map_address\": %u", level ? "," : "", level,
               static_cast<unsigned>(level_map_address(image, level)));
        for (const TextSprite& sprite : TEXT_SPRITES) {
            const uint16_t word = get_level_word(image, sprite.slot, level);
            int16_t row = 0, column = 0;
            const bool on_map = word_on_map(word, &row, &column);
            append(
                json, ",\n     \"%s\": {\"row\": %d, \"column\": %d, \"word\": %u, \"on_map\": %s}",
                sprite.name, row, column, static_cast<unsigned>(word), on_map ? "true" : "false");
        }
        const uint16_t word = get_level_word(image, SLOT_DISPLACEMENT, level);
        int dy = 0, dx = 0;
        append(json, ",\n     \"displacement\": {\"word\": %u", static_cast<unsigned>(word));
        if (displacement_steps(map, word, &dy, &dx))
            append(json, ", \"dy\": %d, \"dx\": %d", dy, dx);
        json += "},\n     \"cells\": [";
        const std::array<int, 256> counts = cell_counts(map);
        bool first = true;
        for (int type = 0; type < 256; ++type) {
            if (!counts[static_cast<size_t>(type)]) continue;
            append(json, "%s{\"type\": %d, \"count\": %d}", first ? "" : ", ", type,
                   counts[static_cast<size_t>(type)]);
            first = false;
        }
        json += "]}";
    }
    json += "\n  ]\n}\n";
    return json;
}
