// Reading back what the editor showed, from the headless host's framebuffer
// dumps: the monochrome text screen cell by cell, and the VGA status line
// decoded glyph by glyph. Also the fixtures and the run helper that the
// command tests share.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "support/editor_run.h"

// A 4,000-byte dump of the 80 x 25 text screen.
struct TextScreen {
    std::vector<uint8_t> bytes;

    bool valid() const { return bytes.size() == 4000; }
    uint8_t character(int row, int column) const;
    uint8_t attribute(int row, int column) const;
    // Characters of a row from a column on.
    std::string text(int row, int column, int length) const;
    // The 40 characters of the status line.
    std::string status() const { return text(0, 0, 40); }
    // The two characters of map cell (row, column) and their attribute.
    std::string map_cell(int row, int column) const { return text(row + 1, 2 * column, 2); }
    uint8_t map_attribute(int row, int column) const { return attribute(row + 1, 2 * column); }
    // Map cells shown in normal video: the cursor, and only the cursor.
    std::vector<std::pair<int, int>> highlighted_cells() const;
    // Panel cell k (0 to 7, top to bottom).
    std::string panel_cell(int k) const { return text(4 + k, 72, 2); }
};

TextScreen read_text_screen(const std::string& path);

// The 40 characters of the status line in a 64,000-byte VGA dump; '?' where
// a glyph is none of the status line's characters.
std::string vga_status(const std::vector<uint8_t>& dump);

// How the monochrome screen labels a map cell of this type.
std::string cell_label(int type);

// The status line for the given values, as the map screen formats it.
std::string status_for(int level, int row, int column, int type, bool last, bool engine_16k);

// A 16K image whose level L is filled with cell type L, with the three
// sprites of every level on row 20 (Bell at column 2, Keeper 10, Morris 20),
// away from the cells the tests paint.
SnapshotBuilder fixture_16k();
// The same for the 48K engine over its 42 levels (level L filled with type
// L % 10), level count 42.
SnapshotBuilder fixture_48k();

// A temporary directory holding the snapshot as game.sna, removed with
// everything in it when the session ends.
struct Session {
    std::string dir;
    std::string path;
    std::string file(const std::string& name) const { return dir + "/" + name; }

    Session() = default;
    Session(Session&& other) noexcept : dir(std::move(other.dir)), path(std::move(other.path)) {
        other.dir.clear();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();
};
Session start_session(const SnapshotBuilder& image);

// A script line of keys that move the cursor by (rows, columns) from
// wherever it is; empty for (0, 0).
std::string cursor_by(int rows, int columns);

// mmedit on the session's game.sna with the given adapter (vga, cga, mda).
EditorRun run_script(const Session& session, const std::string& adapter, const std::string& script);
