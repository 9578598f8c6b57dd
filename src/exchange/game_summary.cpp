/*
 * Reports on one game image, as lines for people or as JSON, from the same facts. Both forms go
 * through all the levels the engine has room for, including those past the level count, and take
 * sprite words, displacement and cell counts from the same helpers. Tape blocks and the memory
 * they fill appear for a tape alone. A file that does not look like the game is still reported in
 * full, with the reason added.
 */
#include "exchange/game_summary.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "exchange/game_text.h"
#include "exchange/level_facts.h"
#include "image/game_check.h"
#include "image/snapshot_formats.h"
#include "image/tape_container.h"
#include "pc/codepage437.h"
#include "session/printable_text.h"

namespace {

// Formats into 160 bytes and cuts anything longer to 159 characters. snprintf returns the length
// the whole line would have had, so without the min the append would read past the buffer. File
// names and other text of unknown length are joined with += instead.
void append(std::string& text, const char* format, auto... values) {
    char line[160];
    const int length = std::snprintf(line, sizeof line, format, values...);
    if (length > 0) text.append(line, std::min(static_cast<size_t>(length), sizeof line - 1));
}

// "SNA" for a .sna.
std::string format_name(const SnapshotImage& image) {
    return snapshot_format_row(image.format()).name;
}

// Counts how often each cell type occurs. A cell is one byte, so it cannot index outside the 256
// counters.
std::array<int, 256> cell_counts(const LevelMap& map) {
    std::array<int, 256> counts{};
    for (uint8_t cell : map) ++counts[cell];
    return counts;
}

// A JSON string: quotes, backslashes and the control characters (C0, DEL,
// C1) escaped, a byte that is not valid UTF-8 as U+FFFD; other characters
// as they are.
std::string json_string(const std::string& text) {
    std::string out = "\"";
    size_t at = 0;
    while (at < text.size()) {
        char32_t character = 0;
        const size_t length = decode_utf8(text.data(), text.size(), at, character);
        if (length == 0) {
            out += "\\ufffd";
            // Steps over one bad byte and tries again from the next, so a damaged sequence costs
            // one U+FFFD for each byte that fails to decode. Without the step the loop would never
            // end.
            ++at;
            continue;
        }
        if (character == '"' || character == '\\') {
            out += '\\';
            out += static_cast<char>(character);
        } else if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) {
            append(out, "\\u%04x", static_cast<unsigned>(character));
        } else {
            out.append(text, at, length);
        }
        at += length;
    }
    return out + "\"";
}

// One block of a tape: its kind and size, and for data its checksum, its
// header or the header it follows, and where it lies in memory.
std::string tape_block_json(const TapeContents& tape, size_t index) {
    const TapeBlockFacts& facts = tape.blocks[index];
    std::string json;
    // The comma goes before each block but the first, so the list ends without one, as JSON
    // requires.
    append(json, "%s\n    {\"block\": %u, \"id\": %u, \"kind\": %s, \"length\": %u",
           index ? "," : "", static_cast<unsigned>(index), static_cast<unsigned>(facts.block.id),
           json_string(tzx_block_name(facts.block.id)).c_str(),
           static_cast<unsigned>(facts.block.length));
    if (!facts.text.empty()) json += ", \"text\": " + json_string(facts.text);
    // The flag is a block's first data byte and the checksum its last, so fewer than two bytes
    // cannot hold both.
    if (facts.block.data_length >= 2) {
        append(json, ", \"flag\": %u, \"checksum_ok\": %s", static_cast<unsigned>(facts.flag),
               facts.checksum_ok ? "true" : "false");
    }
    if (facts.header) json += ", \"header\": " + json_string(tape_block_title(facts));
    // The number of the block that holds the header; a negative value means there is none, and the
    // key is left out.
    if (facts.header_of >= 0) append(json, ", \"data_of\": %d", facts.header_of);
    if (facts.placed) {
        append(json, ", \"placed\": {\"first\": %u, \"last\": %u}",
               static_cast<unsigned>(facts.span.first), static_cast<unsigned>(facts.span.last));
    }
    return json + "}";
}

}  // namespace

std::string game_summary_text(const SnapshotImage& image, const std::string& file_name) {
    // The name goes out unquoted here, so it is made printable first; the JSON form escapes the
    // raw name instead.
    const std::string name = printable_text(file_name);
    std::string text;
    // Null for a snapshot, which decides both the wording of the first line and whether the tape
    // part appears.
    const TapeContents* tape = image.tape();
    text += name + ": " + format_name(image) + (tape ? " tape, " : " snapshot, ");
    append(text, "%s engine, plays %d of %d levels, %d cell types, tiles at 0x%04x\n",
           is_16k_engine(image) ? "16K" : "48K", level_count(image), max_level_count(image),
           offered_cell_types(image), tile_graphics_address(image));
    const GameCheck check = check_looks_like_the_game(image);
    if (!check.looks_like_the_game)
        text += name + " does not look like Mighty Morris: " + check.why + "\n";
    if (tape) {
        for (const std::string& line : tape_block_lines(*tape)) {
            text += line;
            text += '\n';
        }
        text += "placed:";
        for (const AddressSpan& span : placed_spans(*tape)) {
            text += ' ';
            text += span_text(span);
        }
        text += '\n';
    }
    // Levels the game does not play are listed too, so the number of lines depends on the engine
    // and not on the level count.
    for (int level = 0; level < max_level_count(image); ++level) {
        const LevelMap map = read_level_map(image, level);
        append(text, "level %2d:", level);
        for (const TextSprite& sprite : TEXT_SPRITES) {
            const uint16_t word = get_level_word(image, sprite.slot, level);
            int16_t row = 0, column = 0;
            // Off the map there is no row and column to show, so the raw word is printed and its
            // value is not lost.
            if (word_on_map(word, &row, &column))
                append(text, "  %s %d,%d", sprite.name, row, column);
            else
                append(text, "  %s off the map (0x%04x)", sprite.name, word);
        }
        const uint16_t word = get_level_word(image, SLOT_DISPLACEMENT, level);
        int dy = 0, dx = 0;
        append(text, "  displacement 0x%04x", word);
        // dy and dx count just when the call succeeds; otherwise the word stands alone.
        if (displacement_steps(map, word, &dy, &dx)) append(text, " (dy=%d dx=%d)", dy, dx);
        text += "\n         ";
        const std::array<int, 256> counts = cell_counts(map);
        // Types go up from 00 and absent ones are skipped: a map of 700 cells of type 0 and 68 of
        // type 5 prints " 00:700 05:68".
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
    const GameCheck check = check_looks_like_the_game(image);
    json += std::string("  \"looks_like_the_game\": ") +
            (check.looks_like_the_game ? "true" : "false") + ",\n";
    // The key is there only when the check fails, so a reader must treat it as optional.
    if (!check.looks_like_the_game) json += "  \"why\": " + json_string(check.why) + ",\n";
    // Likewise optional: a snapshot has neither "tape_blocks" nor "placed".
    if (const TapeContents* tape = image.tape()) {
        json += "  \"tape_blocks\": [";
        for (size_t i = 0; i < tape->blocks.size(); ++i) json += tape_block_json(*tape, i);
        json += "\n  ],\n  \"placed\": [";
        const std::vector<AddressSpan> spans = placed_spans(*tape);
        for (size_t i = 0; i < spans.size(); ++i)
            append(json, "%s{\"first\": %u, \"last\": %u}", i ? ", " : "",
                   static_cast<unsigned>(spans[i].first), static_cast<unsigned>(spans[i].last));
        json += "],\n";
    }
    append(json, "  \"engine\": \"%s\",\n", is_16k_engine(image) ? "16k" : "48k");
    append(json, "  \"level_count\": %d,\n  \"max_level_count\": %d,\n", level_count(image),
           max_level_count(image));
    // JSON has no hex numbers, so addresses and words are written in decimal here, unlike in the
    // text form.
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
            // Called ahead of the append and not inside it: the call fills row and column, and C++
            // does not fix the order in which arguments are evaluated.
            const bool on_map = word_on_map(word, &row, &column);
            // Row and column have a meaning only where on_map is true; the word is given either
            // way.
            append(
                json, ",\n     \"%s\": {\"row\": %d, \"column\": %d, \"word\": %u, \"on_map\": %s}",
                sprite.name, row, column, static_cast<unsigned>(word), on_map ? "true" : "false");
        }
        const uint16_t word = get_level_word(image, SLOT_DISPLACEMENT, level);
        int dy = 0, dx = 0;
        append(json, ",\n     \"displacement\": {\"word\": %u", static_cast<unsigned>(word));
        // Without whole steps the object closes after "word", so dy and dx are optional keys.
        if (displacement_steps(map, word, &dy, &dx))
            append(json, ", \"dy\": %d, \"dx\": %d", dy, dx);
        json += "},\n     \"cells\": [";
        const std::array<int, 256> counts = cell_counts(map);
        // Tells whether a comma is due. The type number cannot, because type 0 may be missing from
        // the map.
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
