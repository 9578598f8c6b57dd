/*
 * Supports the shell tests at both ends: it builds snapshot images and runs the editor on them,
 * then turns the raw screen dumps back into text that can be compared. A test fills an image,
 * start_session writes it to a temporary directory, and run_script runs the editor there. Text
 * dumps are decoded by offset, VGA dumps by matching font glyphs, and status_for supplies the
 * expected line for both.
 */
#include "shell/command_screens.h"

#include <cstdio>
#include <filesystem>

#include "mapview/cell_render.h"
#include "pc/font8x8.h"

// Each cell is a character byte followed by its attribute byte: row 4, column 10 is at offsets 660
// and 661. A short dump makes at() throw.
uint8_t TextScreen::character(int row, int column) const {
    return bytes.at(static_cast<size_t>((row * 80 + column) * 2));
}

uint8_t TextScreen::attribute(int row, int column) const {
    return bytes.at(static_cast<size_t>((row * 80 + column) * 2 + 1));
}

std::string TextScreen::text(int row, int column, int length) const {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(character(row, column + i));
    return s;
}

std::vector<std::pair<int, int>> TextScreen::highlighted_cells() const {
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < 24; ++r) {
        for (int c = 0; c < 32; ++c) {
            // Only the attribute of the cell's left character is tested.
            if (map_attribute(r, c) == 0x07) cells.emplace_back(r, c);
        }
    }
    return cells;
}

TextScreen read_text_screen(const std::string& path) {
    return TextScreen{read_file(path)};
}

std::string vga_status(const std::vector<uint8_t>& dump) {
    static const char CANDIDATES[] = " =0123456789abcdefLASTMevlrowcti";
    std::string text;
    // A dump of the wrong size gives an empty string, so the pixel reads below stay in bounds.
    if (dump.size() != 64000) return text;
    for (int i = 0; i < 40; ++i) {
        char found = '?';
        for (const char* c = CANDIDATES; *c; ++c) {
            bool same = true;
            // Only the top seven of the glyph's eight rows are compared.
            for (int j = 0; j < 7 && same; ++j) {
                const uint8_t bits = font8x8[static_cast<uint8_t>(*c) * 8 + j];
                for (int k = 0; k < 8 && same; ++k) {
                    // Set font bits are expected as colour 0 on a background of 15, leftmost pixel
                    // in the high bit.
                    const uint8_t want = (bits >> (7 - k)) & 1 ? 0 : 15;
                    same = dump[static_cast<size_t>(j * 320 + i * 8 + k)] == want;
                }
            }
            if (same) {
                found = *c;
                break;
            }
        }
        text += found;
    }
    return text;
}

std::string cell_label(int type) {
    // Types from 19 up show as two hex digits, so 255 gives "ff".
    if (type < 19) return std::string(cell_type_labels[type], 2);
    char hex[12];
    std::snprintf(hex, sizeof hex, "%02x", type);
    return hex;
}

std::string status_for(int level, int row, int column, int type, bool last, bool engine_16k) {
    char text[64];
    // The fields add up to 40 characters; four spaces stand in for LAST to keep that width.
    std::snprintf(text, sizeof text, "Level %2d row=%2d col=%2d tile=%02x %s %s", level, row,
                  column, type, last ? "LAST" : "    ", engine_16k ? "MM16" : "MM48");
    return text;
}

namespace {

void place_sprites(SnapshotBuilder& b, int level) {
    b.sprite_position(1, level, 20, 2);
    b.sprite_position(2, level, 20, 10);
    b.sprite_position(3, level, 20, 20);
}

}  // namespace

SnapshotBuilder fixture_16k() {
    SnapshotBuilder b(FixtureEngine::K16);
    for (int level = 0; level < 4; ++level) {
        b.fill_map(level, static_cast<uint8_t>(level));
        place_sprites(b, level);
    }
    return b;
}

SnapshotBuilder fixture_48k() {
    SnapshotBuilder b(FixtureEngine::K48);
    for (int level = 0; level < 42; ++level) {
        b.fill_map(level, static_cast<uint8_t>(level % 10));
        place_sprites(b, level);
    }
    b.level_count(42);
    return b;
}

Session::~Session() {
    std::error_code ignored;
    // A moved-from session has an empty dir and removes nothing. The error_code overload keeps
    // filesystem errors from throwing out of the destructor.
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

Session start_session(const SnapshotBuilder& image) {
    Session s;
    s.dir = make_temp_dir();
    s.path = s.dir + "/game.sna";
    image.write(s.path);
    return s;
}

EditorRun run_script(const Session& session, const std::string& adapter,
                     const std::string& script) {
    return run_editor(session.dir, {"--adapter=" + adapter, "game.sna"}, script);
}

std::string cursor_by(int rows, int columns) {
    std::string keys;
    for (int r = 0; r < rows; ++r) keys += " DOWN";
    for (int r = 0; r > rows; --r) keys += " UP";
    for (int c = 0; c < columns; ++c) keys += " RIGHT";
    for (int c = 0; c > columns; --c) keys += " LEFT";
    // For (2, -1) this is "key DOWN DOWN LEFT".
    return keys.empty() ? "" : "key" + keys + "\n";
}
