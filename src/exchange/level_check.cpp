/*
 * Looks for things in a game image that would surprise a player and reports them as text or JSON.
 * check_game gathers the findings, first on the level count and then level by level; played levels
 * get the sprite and teleport checks, the others just a look for leftover cells. The helpers share
 * one vector and append to it, so the order of the calls is the order of the report. The report
 * functions change nothing and can be given the same findings in turn.
 */
#include "exchange/level_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "exchange/game_text.h"
#include "exchange/json_text.h"
#include "exchange/level_facts.h"

namespace {

struct KindName {
    FindingKind kind;
    const char* name;
};

// Searched by kind, so the order is free, but a kind without a row here is reported as "unknown".
constexpr KindName KIND_NAMES[] = {
    {FindingKind::LEVEL_COUNT_BEYOND_ENGINE, "level-count-beyond-engine"},
    {FindingKind::LEVEL_COUNT_ZERO, "level-count-zero"},
    {FindingKind::LEVEL_COUNT_COPIES_DIFFER, "level-count-copies-differ"},
    {FindingKind::SPRITE_OFF_MAP, "sprite-off-map"},
    {FindingKind::SPRITE_PAST_EDGE, "sprite-past-edge"},
    {FindingKind::SPRITES_OVERLAP, "sprites-overlap"},
    {FindingKind::DISPLACEMENT_WITHOUT_TELEPORT, "displacement-without-teleport"},
    {FindingKind::TELEPORT_OFF_MAP, "teleport-off-map"},
    {FindingKind::PLAYED_LEVEL_EMPTY, "played-level-empty"},
    {FindingKind::UNPLAYED_LEVEL_EDITED, "unplayed-level-edited"},
};

// Cuts the result to 199 characters; a failed conversion gives an empty string. Text of unknown
// length, such as a file name, must be joined outside it.
std::string format(const char* pattern, auto... values) {
    char text[200];
    const int length = std::snprintf(text, sizeof text, pattern, values...);
    if (length <= 0) return std::string();
    return std::string(text, std::min(static_cast<size_t>(length), sizeof text - 1));
}

// Returns a temporary. Its c_str() may be passed to format() directly, because the string lives
// until that whole expression ends, but the pointer must not be kept.
std::string cell_name(int row, int column) {
    return format("row %d, column %d", row, column);
}

bool map_is_empty(const LevelMap& map) {
    return std::all_of(map.begin(), map.end(), [](uint8_t cell) { return cell == 0; });
}

// A sprite that starts on the map, kept for the overlap test.
struct PlacedSprite {
    const char* name;
    int16_t row, column;
};

// Judges each sprite alone first, then the ones on the map in pairs.
void check_sprites(const SnapshotImage& image, int level, std::vector<CheckFinding>& findings) {
    PlacedSprite placed[3];
    int on_map = 0;
    for (const TextSprite& sprite : TEXT_SPRITES) {
        const uint16_t word = get_level_word(image, sprite.slot, level);
        int16_t row = 0, column = 0;
        if (!word_on_map(word, &row, &column)) {
            findings.push_back({level, FindingKind::SPRITE_OFF_MAP,
                                format("%s starts off the map (word 0x%04x)", sprite.name, word)});
            // A sprite without a cell cannot be tested against the edge or the others, so it stays
            // out of `placed`.
            continue;
        }
        // The second row and column of a sprite lie one past its start, so a start in row 23 or
        // column 31 of the 24 x 32 map reaches outside. In the corner, where both hold, one
        // finding is made and it names the bottom edge.
        if (row == MAP_ROWS - 1 || column == MAP_COLUMNS - 1)
            findings.push_back(
                {level, FindingKind::SPRITE_PAST_EDGE,
                 format("%s at %s reaches past the map's %s edge (a sprite covers 2 x 2 cells)",
                        sprite.name, cell_name(row, column).c_str(),
                        row == MAP_ROWS - 1 ? "bottom" : "right")});
        // A sprite past the edge still takes part in the overlap test.
        placed[on_map++] = {sprite.name, row, column};
    }
    // Starting b after a takes each pair once, so three sprites give at most three findings.
    for (int a = 0; a < on_map; ++a)
        for (int b = a + 1; b < on_map; ++b) {
            const PlacedSprite& first = placed[a];
            const PlacedSprite& second = placed[b];
            // Two 2 x 2 squares share a cell when their starts are less than 2 apart both ways:
            // row 4 column 5 and row 5 column 6 share a cell, while row 4 columns 5 and 7 merely
            // touch.
            if (std::abs(first.row - second.row) < 2 && std::abs(first.column - second.column) < 2)
                findings.push_back({level, FindingKind::SPRITES_OVERLAP,
                                    format("%s at %s and %s at %s overlap", first.name,
                                           cell_name(first.row, first.column).c_str(), second.name,
                                           cell_name(second.row, second.column).c_str())});
        }
}

// Where a teleport at (row, column) leads with displacement `word`, forward
// (+) or back (-); false when that is not a cell of the map.
bool lands_on_map(int row, int column, uint16_t word, int direction) {
    const auto from = static_cast<uint16_t>(
        to_screen_offset(static_cast<int16_t>(column), static_cast<int16_t>(row)));
    // The cast brings the result back to 16 bits: an offset of 16 less a displacement of 32 is
    // -16, which becomes 0xFFF0 and is then tested like any other word.
    const auto to = static_cast<uint16_t>(direction > 0 ? from + word : from - word);
    int16_t to_row = 0, to_column = 0;
    return word_on_map(to, &to_row, &to_column);
}

void check_teleports(const SnapshotImage& image, int level, const LevelMap& map,
                     std::vector<CheckFinding>& findings) {
    const uint16_t word = get_level_word(image, SLOT_DISPLACEMENT, level);
    // With no displacement set there is nothing to judge, even if the map holds teleport cells.
    if (word == 0) return;
    bool any = false;
    for (int row = 0; row < MAP_ROWS; ++row)
        for (int column = 0; column < MAP_COLUMNS; ++column) {
            const size_t at = static_cast<size_t>(row * MAP_COLUMNS + column);
            // In a row of adjacent teleport cells the leftmost speaks for all: a run in columns
            // 4-6 is judged at column 4. The test for column > 0 keeps column 0 from looking at
            // the end of the row above, or before the map.
            if (map[at] != TELEPORT_CELL || (column > 0 && map[at - 1] == TELEPORT_CELL)) continue;
            any = true;
            // One direction that lands on the map is enough to pass.
            if (!lands_on_map(row, column, word, 1) && !lands_on_map(row, column, word, -1))
                findings.push_back(
                    {level, FindingKind::TELEPORT_OFF_MAP,
                     format("the displacement 0x%04x sends the teleport at %s off the map, "
                            "forward and back",
                            word, cell_name(row, column).c_str())});
        }
    if (!any)
        findings.push_back({level, FindingKind::DISPLACEMENT_WITHOUT_TELEPORT,
                            format("the displacement is 0x%04x, but the map has no teleport "
                                   "(cell type 09)",
                                   word)});
}

// Covers the 48K engine alone. The tests are independent, so a count of 0 with a copy of 5 gives
// two findings.
void check_level_count(const SnapshotImage& image, std::vector<CheckFinding>& findings) {
    if (is_16k_engine(image)) return;
    const int count = level_count(image);
    if (count > LEVELS_48K)
        findings.push_back(
            {-1, FindingKind::LEVEL_COUNT_BEYOND_ENGINE,
             format("the game plays %d levels, but the 48K engine has %d", count, LEVELS_48K)});
    if (count == 0)
        findings.push_back(
            {-1, FindingKind::LEVEL_COUNT_ZERO,
             "the level count is 0: the game plays level 0 alone, as with a count of 1"});
    const int copy = image.peek_byte(LEVEL_COUNT_COPY_ADDRESS);
    if (copy != count)
        findings.push_back({-1, FindingKind::LEVEL_COUNT_COPIES_DIFFER,
                            format("the level count is %d at 0x%04x but %d at 0x%04x", count,
                                   LEVEL_COUNT_ADDRESS, copy, LEVEL_COUNT_COPY_ADDRESS)});
}

}  // namespace

const char* finding_name(FindingKind kind) {
    for (const KindName& entry : KIND_NAMES)
        if (entry.kind == kind) return entry.name;
    return "unknown";
}

std::vector<CheckFinding> check_game(const SnapshotImage& image) {
    std::vector<CheckFinding> findings;
    check_level_count(image, findings);
    // A count of 0 sends the game back to level 0 after every level, as a
    // count of 1 does.
    const int played = std::clamp(level_count(image), 1, max_level_count(image));
    for (int level = 0; level < max_level_count(image); ++level) {
        const LevelMap map = read_level_map(image, level);
        // Past the level count only whether the level was worked on matters:
        // the game never shows it.
        if (level >= played) {
            // An empty level past the count is no finding. The wording for a single played level
            // is separate, to avoid "levels 0-0".
            if (!map_is_empty(map))
                findings.push_back(
                    {level, FindingKind::UNPLAYED_LEVEL_EDITED,
                     played == 1
                         ? std::string("the map holds cells, but the game plays level 0 alone")
                         : format("the map holds cells, but the game plays only levels 0-%d",
                                  played - 1)});
            continue;
        }
        // The other checks still run on an empty map, so a displacement left in such a level is
        // reported as well.
        if (map_is_empty(map))
            findings.push_back({level, FindingKind::PLAYED_LEVEL_EMPTY,
                                "the game plays this level, but its map is empty"});
        check_sprites(image, level, findings);
        check_teleports(image, level, map, findings);
    }
    return findings;
}

std::string check_report_text(const std::string& file_name,
                              const std::vector<CheckFinding>& findings) {
    // The name is used as given; the caller must make it fit to print.
    std::string text = file_name + ": ";
    text += findings.empty()
                ? std::string("no findings")
                : format("%zu finding%s", findings.size(), findings.size() == 1 ? "" : "s");
    text += '\n';
    for (const CheckFinding& finding : findings) {
        // Findings on the game as a whole carry level -1, which must not be printed as a number.
        text += finding.level < 0 ? std::string("game") : format("level %d", finding.level);
        text += ": " + finding.message + "\n";
    }
    return text;
}

// Engine and counts are read from the image again, so it should be the one the findings came from,
// unchanged since.
std::string check_report_json(const SnapshotImage& image, const std::string& file_name,
                              const std::vector<CheckFinding>& findings) {
    std::string json = "{\n  \"file\": " + json_string(file_name) + ",\n";
    json +=
        format("  \"engine\": \"%s\",\n  \"level_count\": %d,\n  \"max_level_count\": %d,\n",
               is_16k_engine(image) ? "16k" : "48k", level_count(image), max_level_count(image));
    json += "  \"findings\": [";
    for (size_t i = 0; i < findings.size(); ++i) {
        const CheckFinding& finding = findings[i];
        json += i ? ",\n    " : "\n    ";
        // Joined piece by piece, since format() could cut a message short and leave the JSON
        // broken.
        json += "{\"level\": " +
                (finding.level < 0 ? std::string("null") : std::to_string(finding.level)) +
                ", \"kind\": " + json_string(finding_name(finding.kind)) +
                ", \"message\": " + json_string(finding.message) + "}";
    }
    // An empty list closes on its own line as [], without a line break inside.
    json += findings.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}
