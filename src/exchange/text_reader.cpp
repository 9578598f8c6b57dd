// Reading the text form: every line is parsed and checked first, against the
// text's own rules and against the image (its engine, its levels, the values
// it already holds); the bytes to change are then gathered, where they meet
// their last checks (a byte asked two ways, a tile in the ROM); only after
// all of that passes does anything reach the image.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "exchange/game_text.h"
#include "exchange/level_facts.h"
#include "exchange/staged_writes.h"
#include "exchange/title_picture.h"
#include "session/printable_text.h"

namespace {

// A text with many faults reports this many, then how many more there were.
constexpr size_t REPORTED_FAULTS = 20;

// The word is kept in the form the level record stores: parse_sprite has already turned a row and
// column into it.
struct SpriteText {
    int line = 0;  // 0 while not given
    uint16_t word = 0;
};

// Once parse_displacement succeeds at least one of word and steps is set. The steps are turned
// into a word only in gather(), because they count from a teleport of the map, which may come
// later in the text.
struct DisplacementText {
    int line = 0;
    std::optional<uint16_t> word;
    std::optional<std::pair<int, int>> steps;  // dy, dx
};

// map_rows is both the number of rows read and the index of the next one. row_lines remembers the
// text line of each map row, so that a byte refused in gather() is reported at the row it came
// from.
struct LevelText {
    int line = 0;
    SpriteText sprites[3];
    DisplacementText displacement;
    int map_line = 0;
    int map_rows = 0;
    LevelMap map{};
    std::array<int, MAP_ROWS> row_lines{};
};

// row_text holds views into the imported text, not copies, so the text must outlive this. row_text
// and row_lines grow together, one entry a row, and rows is their common length.
struct BitmapText {
    int line = 0;
    int rows = 0;
    std::vector<std::string_view> row_text;
    std::vector<int> row_lines;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// A word of the text for a message: cut short, and with anything that a
// terminal could take for a control sequence shown as "?".
std::string quoted(std::string_view word) {
    std::string shown(word.substr(0, 24));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    if (word.size() > 24) shown += "...";
    return "\"" + shown + "\"";
}

// The mask keeps the result at two digits: 9 gives "09".
std::string hex2(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", value & 0xFF);
    return text;
}

std::string hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Setting bit 0x20 turns A-F into a-f, so one range test covers both cases.
bool is_hex_digit(char c) {
    return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// A decimal number with at most one sign, + or -, before its digits.
bool parse_decimal(std::string_view word, int low, int high, int& value) {
    // Six characters hold at most 999999, so the conversion below cannot overflow an int. An empty
    // word must leave here, before word[0] is read.
    if (word.empty() || word.size() > 6) return false;
    // A lone sign has no digits and is refused. The digit test also stops "+-5", of which
    // from_chars would otherwise see a valid "-5" once the plus is skipped.
    const size_t sign = word[0] == '+' || word[0] == '-' ? 1 : 0;
    if (sign == word.size() ||
        !std::all_of(word.begin() + static_cast<std::ptrdiff_t>(sign), word.end(), is_digit))
        return false;
    // from_chars takes a '-' itself, but not a '+'.
    const char* first = word.data() + (word[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, word.data() + word.size(), value);
    // The range is tested after the conversion, so value may have been overwritten even when the
    // answer is false.
    return ec == std::errc() && end == word.data() + word.size() && value >= low && value <= high;
}

// Hexadecimal digits and nothing else: no sign, no prefix.
bool parse_hex(std::string_view word, size_t min_digits, size_t max_digits, int& value) {
    // The callers ask for four digits at most, which keeps value within 0xFFFF and so within a
    // uint16_t.
    if (word.size() < min_digits || word.size() > max_digits) return false;
    if (!std::all_of(word.begin(), word.end(), is_hex_digit)) return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    return ec == std::errc() && end == word.data() + word.size();
}

// Needs the prefix 0x or 0X and then one to four digits: "0x845" gives 0x0845, while "845" and
// "0x" fail and leave word as it was.
bool parse_word(std::string_view text, uint16_t& word) {
    int value = 0;
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    if (!parse_hex(text.substr(2), 1, 4, value)) return false;
    word = static_cast<uint16_t>(value);
    return true;
}

// The sizes are compared first because std::equal would otherwise read past the end of a shorter
// b. Bit 0x20 folds K onto k, and digits already have it set.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20);
           });
}

// parse_line hands a line to parse_keyword only when its first word is in this list, so a keyword
// handled there must stand here too. The list also decides where a skipped stretch ends and where
// an unfinished block of rows is cut short.
const char* KEYWORDS[] = {TEXT_FORMAT_NAME, "engine", "levels", "level", "morris",      "bell",
                          "keeper",         "map",    "tile",   "title", "displacement"};

bool is_keyword(std::string_view word) {
    return std::any_of(std::begin(KEYWORDS), std::end(KEYWORDS),
                       [word](const char* k) { return word == k; });
}

// One line taken apart: a row of # and . (`bitmap`), or the words before
// any comment.
struct LineWords {
    std::string_view bitmap;
    bool bad_bitmap = false;  // a row word with other characters
    bool text_after = false;  // something other than a comment after the row
    std::vector<std::string_view> words;
    // A line with nothing but a comment is empty as well, and parse_line passes over it even
    // between two rows of a map.
    bool empty() const { return bitmap.empty() && words.empty() && !bad_bitmap; }
};

// Takes a line apart without knowing which block it belongs to; parse_line decides whether a row
// or words were wanted. The views point into the text itself.
LineWords split_line(std::string_view line) {
    LineWords result;
    size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size()) return result;
    // A # is ambiguous, so the next character decides: "##.." and "#..#" are rows, while "# note",
    // "#note" and a # alone are comments. A dot always starts a row.
    const bool starts_row = line[at] == '.' || (line[at] == '#' && at + 1 < line.size() &&
                                                (line[at + 1] == '#' || line[at + 1] == '.'));
    if (starts_row) {
        size_t end = at;
        while (end < line.size() && !is_blank(line[end])) ++end;
        result.bitmap = line.substr(at, end - at);
        // A row word with a stray character, such as "#..x", is still returned as a row, so the
        // message can name the row instead of calling the line unknown.
        result.bad_bitmap = result.bitmap.find_first_not_of("#.") != std::string_view::npos;
        while (end < line.size() && is_blank(line[end])) ++end;
        result.text_after = end < line.size() && line[end] != '#';
        return result;
    }
    // Everything from the first # is comment, even inside a word: "map#1" leaves "map". The index
    // at stays valid, since only blanks stand before it.
    line = line.substr(0, line.find('#'));
    while (at < line.size()) {
        size_t end = at;
        while (end < line.size() && !is_blank(line[end])) ++end;
        result.words.push_back(line.substr(at, end - at));
        at = end;
        while (at < line.size() && is_blank(line[at])) ++at;
    }
    return result;
}

// Carries one import from text to image. The lines drive a small state: section_ says which
// section is open, rows_ which block is being filled with rows, and skipping_ which lines to pass
// over after a fault. Faults gather in faults_ instead of stopping the reading. An object is meant
// for one read(), since nothing resets that state.
class TextReader {
public:
    // levels_ and tiles_ get one entry for each level and cell type the image's engine offers.
    // They are not resized later, so a number checked against those limits is a valid index.
    TextReader(SnapshotImage& image, std::string_view text, const std::string& name,
               std::string& error)
        : image_(image),
          text_(text),
          name_(name),
          error_(error),
          levels_(static_cast<size_t>(max_level_count(image_))),
          tiles_(static_cast<size_t>(offered_cell_types(image_))) {}

    // The order matters: gather() indexes rows and map cells without checking them, relying on the
    // two steps before it. On failure neither the image nor changed_bytes is touched; on success
    // error is left as it was. changed_bytes may be null.
    bool read(int* changed_bytes) {
        // Every fault of the lines is reported; whether the text is whole
        // is asked only of lines without faults, and the bytes gathered only
        // from a whole text.
        const bool ok = parse_lines() && check_complete() && gather_all();
        if (!ok) {
            report_faults();
            return false;
        }
        const int changes = writes_.apply();
        if (changed_bytes) *changed_bytes = changes;
        return true;
    }

private:
    // The block whose rows are being read. NONE means that the next line with content must be a
    // keyword line.
    enum class Rows { NONE, MAP, TILE, TITLE };

    // Returns false so that a caller can report and leave in one statement. Messages past the
    // limit are dropped but still counted: 25 faults give 20 messages and "and 5 more".
    bool fail(int line, const std::string& message) {
        ++fault_count_;
        if (faults_.size() < REPORTED_FAULTS)
            faults_.push_back(name_ + ":" + std::to_string(line) + ": " + message);
        return false;
    }

    void report_faults() {
        error_.clear();
        for (const std::string& fault : faults_) error_ += (error_.empty() ? "" : "\n") + fault;
        if (fault_count_ > faults_.size())
            error_ +=
                "\n" + name_ + ": and " + std::to_string(fault_count_ - faults_.size()) + " more";
    }

    bool gather_all() { return gather(writes_); }

    const char* engine_name() const { return is_16k_engine(image_) ? "16K" : "48K"; }

    // What is being filled with rows, for messages.
    std::string rows_owner() const {
        // This and the two functions after it read rows_, so a message about a block must be built
        // before rows_ goes back to NONE.
        switch (rows_) {
        case Rows::MAP:
            return "the map of level " + std::to_string(current_level_);
        case Rows::TILE:
            return "tile " + hex2(current_tile_);
        case Rows::TITLE:
            return "the title";
        default:
            return "";
        }
    }
    // Meaningful only while a block is open: with Rows::NONE it would answer for the title. The
    // same holds for rows_had().
    int rows_wanted() const {
        return rows_ == Rows::MAP    ? MAP_ROWS
               : rows_ == Rows::TILE ? TILE_ROWS
                                     : static_cast<int>(TITLE_HEIGHT);
    }
    int rows_had() const {
        return rows_ == Rows::MAP    ? levels_[static_cast<size_t>(current_level_)].map_rows
               : rows_ == Rows::TILE ? tiles_[static_cast<size_t>(current_tile_)].rows
                                     : title_.rows;
    }
    bool fail_row_count(int line) {
        return fail(line, rows_owner() + " has " + std::to_string(rows_had()) + " rows, " +
                              std::to_string(rows_wanted()) + " expected");
    }

    // Goes on after a fault so that later ones are found too. The result is true only when no
    // fault was counted, which check_complete() and gather() depend on.
    bool parse_lines() {
        // A byte order mark, as some editors put before UTF-8 text.
        size_t at = text_.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
        int number = 0;
        while (at < text_.size()) {
            size_t end = text_.find('\n', at);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(at, end - at);
            // Drops the carriage return of a CR LF line ending, which would otherwise stick to the
            // last word or row of the line.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // After a last line without a newline this lies one past the end, which ends the loop.
            // A final newline does not count as one more line.
            at = end + 1;
            ++number;
            // After a fault in a line that opens a section, the lines of
            // that section are passed over up to the next keyword, so that
            // one fault is reported once.
            const LineWords words = split_line(line);
            const std::string_view keyword =
                words.words.empty() ? std::string_view() : words.words[0];
            // Blank lines, comments and rows have an empty keyword, so they are skipped as well.
            // The line number has already gone up, so later messages stay right.
            if (skipping_ == Skip::TO_KEYWORD && !is_keyword(keyword)) continue;
            if (skipping_ == Skip::TO_SECTION && !opens_section(keyword)) continue;
            skipping_ = Skip::NONE;
            // Until a valid header is seen, the first fault ends the reading. A file of some other
            // kind thus gives one message instead of one for each line. Blank and comment lines
            // before the header are allowed.
            if (!parse_line(number, line) && !seen_header_) return false;
        }
        last_line_ = std::max(number, 1);
        if (!seen_header_)
            return fail(last_line_, "not an mmedit text: it has no \"mmedit-text 1\" line");
        // The text may end inside a block, where no keyword line comes to show that rows are
        // missing.
        if (rows_ != Rows::NONE) fail_row_count(last_line_);
        return fault_count_ == 0;
    }

    // Tries the states in order: the header, then an open block of rows, then a keyword line.
    // parse_lines uses the result only while the header is missing; later faults count through
    // fail().
    bool parse_line(int number, std::string_view line) {
        const LineWords words = split_line(line);
        if (words.empty()) return true;
        if (!seen_header_) return parse_header(number, words);
        if (rows_ != Rows::NONE) {
            const bool keyword_line = !words.words.empty() && is_keyword(words.words[0]);
            if (keyword_line) {
                // The block ends short; the keyword still begins what follows.
                fail_row_count(number);
                // Reset after fail_row_count, which still needs the block, and before
                // parse_keyword_line, which starts skipping only when no block is open.
                rows_ = Rows::NONE;
                finished_rows_.clear();
                parse_keyword_line(number, words.words);
                return false;
            }
            if (rows_ == Rows::MAP) {
                // A pixel row inside a map is reported as a wrong row count. The block stays open,
                // so the map rows after it keep being read.
                if (words.words.empty()) return fail_row_count(number);
                return parse_map_row(number, words.words);
            }
            // Likewise a line of ordinary words inside a tile or the title is a fault but does not
            // close the block; only a keyword or the last row does.
            if (words.bitmap.empty() && !words.bad_bitmap) return fail_row_count(number);
            return parse_bitmap_row(number, words);
        }
        if (words.words.empty() || !is_keyword(words.words[0])) {
            // A stray line straight after a full block is taken for one row too many: a 25th map
            // row gives "the map of level 2 has more rows than 24". Blank lines in between do not
            // change that.
            if (!finished_rows_.empty())
                return fail(number, finished_rows_ + " has more rows than " +
                                        std::to_string(finished_rows_wanted_));
            const std::string_view first = words.words.empty() ? words.bitmap : words.words[0];
            return fail(number, "unknown line beginning " + quoted(first));
        }
        finished_rows_.clear();
        return parse_keyword_line(number, words.words);
    }

    // Only these keywords end Skip::TO_SECTION. The lines inside a level, such as bell or map, do
    // not.
    static bool opens_section(std::string_view keyword) {
        return keyword == "level" || keyword == "tile" || keyword == "title";
    }

    // A keyword line; after a fault in it the lines it would have led are
    // passed over: a section's up to the next section, another's (the rows
    // of a map) up to the next keyword.
    bool parse_keyword_line(int number, const std::vector<std::string_view>& words) {
        const size_t faults_before = fault_count_;
        if (parse_keyword(number, words)) return true;
        // With "level 99" out of range, the sprites and map under it would each raise a fault of
        // their own, so all is skipped up to the next level, tile or title. After a second "map"
        // in one level only its rows are passed over, and the next keyword counts again.
        if (fault_count_ > faults_before && rows_ == Rows::NONE) {
            const bool section = opens_section(words[0]);
            skipping_ = section ? Skip::TO_SECTION : Skip::TO_KEYWORD;
            // The section that was open before must not take in lines meant for the faulty one.
            if (section) section_ = Section::NONE;
        }
        return false;
    }

    // A well-formed header with another version number gets a message naming both versions;
    // anything else is called not an mmedit text. seen_header_ is set only when both checks pass.
    bool parse_header(int number, const LineWords& words) {
        int version = 0;
        if (words.words.size() != 2 || words.words[0] != TEXT_FORMAT_NAME ||
            !parse_decimal(words.words[1], 0, 99999, version))
            return fail(number, "not an mmedit text: it must begin with \"mmedit-text 1\"");
        if (version != TEXT_FORMAT_VERSION)
            return fail(number, "text format version " + std::to_string(version) +
                                    "; this mmedit reads version " +
                                    std::to_string(TEXT_FORMAT_VERSION));
        seen_header_ = true;
        return true;
    }

    // seen_line serves as flag and record in one, which works because line numbers start at 1 and
    // 0 can mean not seen. It is set as soon as this is called, so a line whose later checks fail
    // still counts as the first.
    bool once(int number, int& seen_line, const std::string& what) {
        if (seen_line)
            return fail(number,
                        what + " appears twice (first on line " + std::to_string(seen_line) + ")");
        seen_line = number;
        return true;
    }

    // count leaves out the keyword itself, so "level 3" has a count of 1.
    bool arguments(int number, const std::vector<std::string_view>& words, size_t count,
                   const char* usage) {
        if (words.size() != count + 1)
            return fail(number, std::string("expected \"") + usage + "\"");
        return true;
    }

    // Returns null after reporting the fault, so the caller only has to leave. The pointer refers
    // to an element of levels_, whose size stays fixed.
    LevelText* level_section(int number, std::string_view keyword) {
        if (section_ != Section::LEVEL) {
            fail(number, quoted(keyword) + " belongs in a level section (after \"level N\")");
            return nullptr;
        }
        return &levels_[static_cast<size_t>(current_level_)];
    }

    // Keywords that need no open level are handled first; the rest pass through level_section.
    // rows_ is set only after the checks of a line, so a faulty "map" or "title" opens no block.
    bool parse_keyword(int number, const std::vector<std::string_view>& words) {
        const std::string_view keyword = words[0];
        if (keyword == TEXT_FORMAT_NAME) return fail(number, "a second \"mmedit-text\" line");
        if (keyword == "engine") return parse_engine(number, words);
        if (keyword == "levels") return parse_levels(number, words);
        if (keyword == "level") return parse_level(number, words);
        if (keyword == "tile") return parse_tile(number, words);
        if (keyword == "title") {
            if (!arguments(number, words, 0, "title")) return false;
            if (!once(number, title_.line, "the title")) return false;
            section_ = Section::TITLE;
            rows_ = Rows::TITLE;
            return true;
        }
        LevelText* level = level_section(number, keyword);
        if (!level) return false;
        if (keyword == "map") {
            if (!arguments(number, words, 0, "map")) return false;
            if (!once(number, level->map_line,
                      "the map of level " + std::to_string(current_level_)))
                return false;
            rows_ = Rows::MAP;
            return true;
        }
        if (keyword == "displacement") return parse_displacement(number, words, *level);
        // The index into TEXT_SPRITES is also the index into LevelText::sprites, and gather()
        // relies on the same pairing.
        for (size_t i = 0; i < 3; ++i)
            if (keyword == TEXT_SPRITES[i].name) return parse_sprite(number, words, *level, i);
        return fail(number, "unknown line beginning " + quoted(keyword));
    }

    bool parse_engine(int number, const std::vector<std::string_view>& words) {
        if (!arguments(number, words, 1, "engine 16k|48k")) return false;
        if (!once(number, engine_line_, "the engine line")) return false;
        const bool is_16k = equals_ignoring_case(words[1], "16k");
        if (!is_16k && !equals_ignoring_case(words[1], "48k"))
            return fail(number, "the engine is 16k or 48k, not " + quoted(words[1]));
        // The level numbers and cell types further down are checked against the engine of this
        // image, so a text for the other engine is refused as a whole.
        if (is_16k != is_16k_engine(image_))
            return fail(number, std::string("the text is for the ") + (is_16k ? "16K" : "48K") +
                                    " engine, but " + printable_text(image_.path()) + " has the " +
                                    engine_name() + " engine" +
                                    (is_16k ? "" : " (upgrade it first with U in the editor)"));
        return true;
    }

    bool parse_levels(int number, const std::vector<std::string_view>& words) {
        if (!arguments(number, words, 1, "levels N")) return false;
        if (!once(number, levels_line_, "the levels line")) return false;
        int count = 0;
        // The limit of 255 lets gather() store the count in one byte without losing anything.
        if (!parse_decimal(words[1], 0, 255, count))
            return fail(number, "levels takes a number of levels, not " + quoted(words[1]));
        if (is_16k_engine(image_) && count != LEVELS_16K)
            return fail(number, "the 16K engine always plays 4 levels");
        // A count outside 1 to 42 passes when the image already has it: if level_count() gives 60,
        // "levels 60" is accepted, and gather() then asks for no change. A new count must lie
        // within the range.
        if (!is_16k_engine(image_) && count != level_count(image_) &&
            (count < 1 || count > LEVELS_48K))
            return fail(number,
                        "the 48K engine plays 1 to 42 levels, not " + std::to_string(count));
        level_count_ = count;
        return true;
    }

    bool parse_level(int number, const std::vector<std::string_view>& words) {
        if (!arguments(number, words, 1, "level N")) return false;
        int level = 0;
        // parse_decimal accepts a plus sign, so "+3" has to be refused here. Its upper limit is
        // wide on purpose for the next check, which answers "level 99" with the range the engine
        // has.
        if (!parse_decimal(words[1], 0, 99999, level) || words[1][0] == '+')
            return fail(number, "a level number is 0 or more, not " + quoted(words[1]));
        if (level >= max_level_count(image_))
            return fail(number, "level " + std::to_string(level) + ": the " + engine_name() +
                                    " engine has levels 0-" +
                                    std::to_string(max_level_count(image_) - 1));
        // The number is checked before this because it is the index into levels_. Both checks come
        // before section_ changes, so a repeated level never becomes the current one.
        if (!once(number, levels_[static_cast<size_t>(level)].line,
                  "level " + std::to_string(level)))
            return false;
        section_ = Section::LEVEL;
        current_level_ = level;
        return true;
    }

    bool parse_tile(int number, const std::vector<std::string_view>& words) {
        if (!arguments(number, words, 1, "tile TT")) return false;
        int type = 0;
        // One digit is enough here, so "tile 9" and "tile 09" name the same tile, and giving both
        // is caught as a repeat because the type is compared, not the spelling.
        if (!parse_hex(words[1], 1, 2, type))
            return fail(number, "a tile is named by its cell type in hex, not " + quoted(words[1]));
        if (type >= offered_cell_types(image_))
            return fail(number, "tile " + hex2(type) + ": the " + engine_name() +
                                    " engine has cell types 00-" +
                                    hex2(offered_cell_types(image_) - 1));
        if (!once(number, tiles_[static_cast<size_t>(type)].line, "tile " + hex2(type)))
            return false;
        section_ = Section::TILE;
        current_tile_ = type;
        rows_ = Rows::TILE;
        return true;
    }

    bool parse_sprite(int number, const std::vector<std::string_view>& words, LevelText& level,
                      size_t which) {
        const char* name = TEXT_SPRITES[which].name;
        const std::string usage = std::string(name) + " ROW COLUMN";
        SpriteText& sprite = level.sprites[which];
        if (!once(number, sprite.line,
                  std::string(name) + " of level " + std::to_string(current_level_)))
            return false;
        // The word in the snapshot now, needed to let an unusual value through unchanged below.
        const uint16_t stored = get_level_word(image_, TEXT_SPRITES[which].slot, current_level_);
        if (words.size() == 2 && words[1].substr(0, 5) == "word=") {
            uint16_t word = 0;
            if (!parse_word(words[1].substr(5), word))
                return fail(number, "word= takes a hexadecimal word such as 0x0845");
            int16_t row = 0, column = 0;
            // A word off the map is accepted only when the snapshot already holds it, so such a
            // value can be restated but not brought in.
            if (!word_on_map(word, &row, &column) && word != stored)
                return fail(number, std::string(name) + " word=" + hex4(word) +
                                        " is off the map; give a row (0-23) and a column (0-31)");
            sprite.word = word;
            return true;
        }
        if (words.size() != 3) return fail(number, "expected \"" + usage + "\"");
        int row = 0, column = 0;
        // The limits are far wider than the map so that "24 5" is read as two numbers and gets the
        // message about the map's range; only text that is no number ends here.
        if (!parse_decimal(words[1], -99999, 99999, row) ||
            !parse_decimal(words[2], -99999, 99999, column))
            return fail(number, "expected \"" + usage + "\" with two numbers");
        if (row < 0 || row >= MAP_ROWS || column < 0 || column >= MAP_COLUMNS)
            return fail(number, std::string(name) + " at row " + std::to_string(row) + ", column " +
                                    std::to_string(column) +
                                    " is off the map (rows 0-23, columns 0-31)");
        // The text gives the row first, but to_screen_offset takes the column first. Both values
        // were checked above, so the narrowing casts lose nothing.
        sprite.word = static_cast<uint16_t>(
            to_screen_offset(static_cast<int16_t>(column), static_cast<int16_t>(row)));
        return true;
    }

    // Takes dy=, dx= and word= in any order, each at most once. Whether steps and word agree is
    // settled later by resolve_displacement, when the whole map is known.
    bool parse_displacement(int number, const std::vector<std::string_view>& words,
                            LevelText& level) {
        DisplacementText& d = level.displacement;
        if (!once(number, d.line, "the displacement of level " + std::to_string(current_level_)))
            return false;
        std::optional<int> dy, dx;
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string_view w = words[i];
            int value = 0;
            if (w.substr(0, 3) == "dy=" || w.substr(0, 3) == "dx=") {
                // The second letter alone tells the two apart, since the prefix has already been
                // matched.
                std::optional<int>& step = w[1] == 'y' ? dy : dx;
                // An optional that already has a value means the same part was given twice, which
                // is refused like a bad number.
                if (step || !parse_decimal(w.substr(3), -TEXT_MAX_STEP, TEXT_MAX_STEP, value))
                    return fail(number, std::string(w.substr(0, 3)) + " takes one number from -" +
                                            std::to_string(TEXT_MAX_STEP) + " to " +
                                            std::to_string(TEXT_MAX_STEP));
                step = value;
            } else if (w.substr(0, 5) == "word=") {
                uint16_t word = 0;
                if (d.word || !parse_word(w.substr(5), word))
                    return fail(number, "word= takes one hexadecimal word such as 0x07a4");
                d.word = word;
            } else {
                return fail(number,
                            "expected \"displacement dy=DY dx=DX word=0xWORD\", not " + quoted(w));
            }
        }
        // Steps are useful only as a pair, so d.steps is filled with both or left empty. A line
        // with neither steps nor word is caught by the last check.
        if (dy.has_value() != dx.has_value()) return fail(number, "dy= and dx= go together");
        if (dy) d.steps = std::make_pair(*dy, *dx);
        if (!d.steps && !d.word)
            return fail(number,
                        "expected \"displacement dy=DY dx=DX\" or \"displacement word=0xWORD\"");
        return true;
    }

    bool parse_map_row(int number, const std::vector<std::string_view>& words) {
        LevelText& level = levels_[static_cast<size_t>(current_level_)];
        // Always below MAP_ROWS: the last row closes the block through finish_rows(), so a further
        // row never gets here to index past row_lines.
        const int row = level.map_rows;
        // The row counts even with a fault, so that the rows after it
        // are still told by their own numbers.
        level.row_lines[static_cast<size_t>(row)] = number;
        // This may already set rows_ to NONE, so the messages below name the level from
        // current_level_ and not through rows_owner().
        if (++level.map_rows == MAP_ROWS) finish_rows();
        if (words.size() != MAP_COLUMNS)
            return fail(number, "row " + std::to_string(row) + " of the map of level " +
                                    std::to_string(current_level_) + " has " +
                                    std::to_string(words.size()) + " cells, 32 expected");
        const uint16_t base = level_map_address(image_, current_level_);
        for (int column = 0; column < MAP_COLUMNS; ++column) {
            const std::string_view cell = words[static_cast<size_t>(column)];
            int type = 0;
            // Exactly two digits are needed, unlike in a tile line: "9" is refused and "09" is
            // taken.
            if (!parse_hex(cell, 2, 2, type))
                return fail(number, quoted(cell) + " (row " + std::to_string(row) + ", column " +
                                        std::to_string(column) +
                                        ") is not a cell type of two hex digits");
            // Cells run row after row: row 2, column 5 is cell 2 * 32 + 5 = 69, in the image as in
            // level.map.
            const size_t at = static_cast<size_t>(row * MAP_COLUMNS + column);
            // A type beyond the offered ones passes only where the image holds that same type in
            // that same cell. It can stay where it is but cannot be copied or moved to another
            // cell.
            if (type >= offered_cell_types(image_) &&
                image_.peek_byte(static_cast<uint16_t>(base + at)) != type)
                return fail(number, "cell type " + hex2(type) + " (row " + std::to_string(row) +
                                        ", column " + std::to_string(column) + ") is beyond the " +
                                        engine_name() + " engine's cell types 00-" +
                                        hex2(offered_cell_types(image_) - 1));
            // A fault above leaves the rest of the row at zero. Those zeros never reach the image,
            // because read() gathers only from a text without faults.
            level.map[at] = static_cast<uint8_t>(type);
        }
        return true;
    }

    bool parse_bitmap_row(int number, const LineWords& words) {
        BitmapText& bitmap =
            rows_ == Rows::TILE ? tiles_[static_cast<size_t>(current_tile_)] : title_;
        const size_t width = rows_ == Rows::TILE ? 8 : TITLE_WIDTH;
        // Built before the row is counted and before finish_rows() may close the block, so it
        // names this row, counted from 0, and its owner.
        const std::string where = "row " + std::to_string(bitmap.rows) + " of " + rows_owner();
        // As with a map row, a row with a fault still counts.
        bitmap.row_text.push_back(words.bitmap);
        bitmap.row_lines.push_back(number);
        if (++bitmap.rows == rows_wanted()) finish_rows();
        if (words.bad_bitmap) return fail(number, where + " holds something other than # and .");
        if (words.text_after)
            return fail(number, where + " has text after it (a comment starts with \"# \")");
        // gather() reads a fixed number of pixels from each row_text entry, so a shorter row must
        // not get past this point.
        if (words.bitmap.size() != width)
            return fail(number, where + " has " + std::to_string(words.bitmap.size()) +
                                    " pixels, " + std::to_string(width) + " expected");
        return true;
    }

    // The owner and the wanted count are taken while rows_ still names the block; resetting it
    // first would lose both. parse_line uses them if another row follows.
    void finish_rows() {
        finished_rows_ = rows_owner();
        finished_rows_wanted_ = rows_wanted();
        rows_ = Rows::NONE;
    }

    // Looks only for parts that are absent; short blocks were already reported while parsing. A
    // missing section is reported at the end of the text, a part missing from a level at that
    // level's own line.
    bool check_complete() {
        if (!engine_line_) fail(last_line_, "the \"engine\" line is missing");
        if (!levels_line_) fail(last_line_, "the \"levels\" line is missing");
        // Every level the engine has room for must be in the text, even those beyond the number in
        // the levels line, since gather() writes all of them.
        for (size_t l = 0; l < levels_.size(); ++l) {
            const LevelText& level = levels_[l];
            const std::string name = "level " + std::to_string(l);
            if (!level.line) {
                fail(last_line_, name + " is missing");
                // A level that is absent as a whole gives one fault, not five more for its
                // sprites, displacement and map.
                continue;
            }
            for (size_t i = 0; i < 3; ++i)
                if (!level.sprites[i].line)
                    fail(level.line, name + " has no " + TEXT_SPRITES[i].name + " line");
            if (!level.displacement.line) fail(level.line, name + " has no displacement line");
            if (!level.map_line) fail(level.line, name + " has no map");
        }
        for (size_t t = 0; t < tiles_.size(); ++t)
            if (!tiles_[t].line)
                fail(last_line_, "tile " + hex2(static_cast<int>(t)) + " is missing");
        if (!title_.line) fail(last_line_, "the title is missing");
        return fault_count_ == 0;
    }

    // Turns a refusal by StagedWrites into a fault on the line that asked for the byte, with the
    // part of the text named in front.
    bool request(StagedWrites& writes, uint16_t address, uint8_t value, int line,
                 const std::string& what) {
        std::string why;
        if (writes.request(address, value, line, why)) return true;
        return fail(line, what + ": " + why);
    }

    // Stores the low byte first: 0x0845 puts 45 at address and 08 at the next one. If the low byte
    // is refused the high byte is not asked for, so a word gives one fault at most.
    bool request_word(StagedWrites& writes, uint16_t address, uint16_t value, int line,
                      const std::string& what) {
        return request(writes, address, static_cast<uint8_t>(value & 0xFF), line, what) &&
               request(writes, static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8),
                       line, what);
    }

    // The displacement word the line means: the steps from the reference
    // teleport of the map being written, or the word; where both are given
    // and disagree, the one that differs from the snapshot is the edit.
    bool resolve_displacement(const LevelText& level, int l, uint16_t& word) {
        const DisplacementText& d = level.displacement;
        // parse_displacement let the line through only with steps or a word, so without steps the
        // word is there to be read.
        if (!d.steps) {
            word = *d.word;
            return true;
        }
        int16_t row = 0, column = 0;
        // The teleport is looked up in the map of the text, not in the image. If an edit moves it
        // and keeps dy= and dx=, the resulting word is counted from the new place.
        if (!reference_teleport(level.map, &row, &column))
            return fail(d.line,
                        "dy= and dx= count from the first teleport (cell type 09), and the "
                        "map of level " +
                            std::to_string(l) + " has none; give word= instead");
        const uint16_t from_steps =
            displacement_from_steps(row, column, d.steps->first, d.steps->second);
        word = from_steps;
        // Say the snapshot holds 0x07a4. If word= still says 0x07a4 and the steps give 0x07a5, the
        // steps win. If the steps still give 0x07a4 and word= says 0x0800, the word wins. If both
        // differ from the snapshot and from each other, neither can be chosen and the line is a
        // fault.
        if (!d.word || *d.word == from_steps) return true;
        const uint16_t stored = get_level_word(image_, SLOT_DISPLACEMENT, l);
        if (*d.word == stored) return true;
        if (from_steps == stored) {
            word = *d.word;
            return true;
        }
        return fail(d.line, "dy=" + std::to_string(d.steps->first) + " dx=" +
                                std::to_string(d.steps->second) + " mean word=" + hex4(from_steps) +
                                ", not " + hex4(*d.word) + "; change only one of them");
    }

    // Each part that meets a fault is reported once and the others are
    // still gathered, so that every fault of the text shows in one run.
    bool gather(StagedWrites& writes) {
        bool ok = true;
        // The 16K engine has a fixed count, so nothing is written for it. Otherwise a new count
        // goes to both addresses, which must stay equal.
        if (!is_16k_engine(image_) && level_count_ != level_count(image_)) {
            const auto count = static_cast<uint8_t>(level_count_);
            if (!request(writes, LEVEL_COUNT_ADDRESS, count, levels_line_, "levels") ||
                !request(writes, LEVEL_COUNT_COPY_ADDRESS, count, levels_line_, "levels"))
                ok = false;
        }
        for (size_t l = 0; l < levels_.size(); ++l) {
            const LevelText& level = levels_[l];
            const int number = static_cast<int>(l);
            const std::string name = "level " + std::to_string(l);
            const uint16_t base = level_map_address(image_, number);
            // Stops at the first refused cell, since a map in a bad place would otherwise fill the
            // report with its cells. Dividing by MAP_COLUMNS finds the text line: cell 69 lies in
            // row 2.
            for (uint16_t i = 0; i < MAP_SIZE; ++i)
                if (!request(writes, static_cast<uint16_t>(base + i), level.map[i],
                             level.row_lines[static_cast<size_t>(i / MAP_COLUMNS)],
                             name + " map")) {
                    ok = false;
                    break;
                }
            // Each level has a record of fixed size made of two-byte words, so slot 3 of a record
            // begins 6 bytes into it.
            const uint16_t record = static_cast<uint16_t>(LEVEL_RECORDS + LEVEL_RECORD_SIZE * l);
            for (size_t i = 0; i < 3; ++i)
                if (!request_word(writes, static_cast<uint16_t>(record + 2 * TEXT_SPRITES[i].slot),
                                  level.sprites[i].word, level.sprites[i].line,
                                  name + " " + TEXT_SPRITES[i].name))
                    ok = false;
            uint16_t displacement = 0;
            // When the word cannot be resolved the fault is already reported, and the request is
            // skipped so that the placeholder 0 is not staged.
            if (!resolve_displacement(level, number, displacement) ||
                !request_word(writes, static_cast<uint16_t>(record + 2 * SLOT_DISPLACEMENT),
                              displacement, level.displacement.line, name + " displacement"))
                ok = false;
        }
        const uint16_t tiles = tile_graphics_address(image_);
        for (size_t t = 0; t < tiles_.size(); ++t) {
            for (int row = 0; row < TILE_ROWS; ++row) {
                const std::string_view bits = tiles_[t].row_text[static_cast<size_t>(row)];
                // The leftmost pixel is the highest bit: "#.#....." gives 0x80 + 0x20 = 0xA0.
                // Every byte starts at 0, so a dot needs no action.
                uint8_t byte = 0;
                for (int column = 0; column < 8; ++column)
                    if (bits[static_cast<size_t>(column)] == '#')
                        byte = static_cast<uint8_t>(byte | (0x80 >> column));
                // A tile takes 8 bytes, one for each row, so row 2 of tile 3 lies 3 * 8 + 2 = 26
                // bytes after the start. A refused row ends its tile, and the next tile is still
                // tried.
                if (!request(writes,
                             static_cast<uint16_t>(tiles + 8 * t + static_cast<size_t>(row)), byte,
                             tiles_[t].row_lines[static_cast<size_t>(row)],
                             "tile " + hex2(static_cast<int>(t)))) {
                    ok = false;
                    break;
                }
            }
        }
        // Ends both title loops at the first refused byte, so the title adds one fault at most.
        bool title_ok = true;
        // The title is taken in blocks of two by two pixels, each changing one byte. Its width and
        // height must be even, or the inner loops would run past the last row or column.
        for (int row = 0; title_ok && row < static_cast<int>(TITLE_HEIGHT); row += 2) {
            for (int column = 0; title_ok && column < static_cast<int>(TITLE_WIDTH); column += 2) {
                const uint16_t address = title_byte_address(column, row);
                // Starts from the byte in the image, so bits that belong to none of the four
                // pixels keep their value. Ink sets a pixel's bit and a dot clears it.
                uint8_t byte = image_.peek_byte(address);
                for (int r = row; r < row + 2; ++r)
                    for (int c = column; c < column + 2; ++c) {
                        const bool ink =
                            title_.row_text[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#';
                        byte = static_cast<uint8_t>(ink ? byte | title_bit(c, r)
                                                        : byte & ~title_bit(c, r));
                    }
                // A block covers two text rows; a fault is reported at the upper one.
                if (!request(writes, address, byte, title_.row_lines[static_cast<size_t>(row)],
                             "the title"))
                    title_ok = false;
            }
        }
        return ok && title_ok;
    }

    // level_section() tests only for LEVEL; the other values serve to make it refuse sprite, map
    // and displacement lines.
    enum class Section { NONE, LEVEL, TILE, TITLE };
    // What parse_lines passes over after a fault in a keyword line.
    enum class Skip { NONE, TO_KEYWORD, TO_SECTION };

    // Must stay declared before levels_, tiles_ and writes_: members are initialised in order of
    // declaration, and those three are built from it.
    SnapshotImage& image_;
    // The text and the two references below belong to the caller and must last as long as the
    // reader, as do the views kept in tiles_ and title_.
    std::string_view text_;
    const std::string& name_;
    std::string& error_;
    std::vector<LevelText> levels_;
    std::vector<BitmapText> tiles_;
    BitmapText title_;
    bool seen_header_ = false;
    Skip skipping_ = Skip::NONE;
    std::vector<std::string> faults_;  // the first REPORTED_FAULTS, as reported
    size_t fault_count_ = 0;
    StagedWrites writes_{image_};
    int engine_line_ = 0;
    int levels_line_ = 0;
    int level_count_ = 0;
    // Where faults about something absent are reported, as there is no line of its own to point
    // to.
    int last_line_ = 1;
    Section section_ = Section::NONE;
    Rows rows_ = Rows::NONE;
    // Has meaning only while section_ is LEVEL, just as current_tile_ does only after a tile line
    // was accepted.
    int current_level_ = 0;
    int current_tile_ = 0;
    std::string finished_rows_;  // the block whose last row was the last content line
    int finished_rows_wanted_ = 0;
};

}  // namespace

// On false the image is unchanged and error holds one line for each reported fault, beginning with
// text_name and the line number, then a count of any that were left out. The reader lives only for
// this call, so its views of text do not outlast it.
bool import_game_text(SnapshotImage& image, std::string_view text, const std::string& text_name,
                      std::string& error, int* changed_bytes) {
    TextReader reader(image, text, text_name, error);
    return reader.read(changed_bytes);
}
