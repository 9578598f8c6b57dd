// What each key of the map screen does, and the table that names the keys,
// the handlers and the help and manual lines together.
#include "shell/map_commands.h"

#include <cstdint>

#include "dialogs/dialogs.h"
#include "dialogs/help_screen.h"
#include "dialogs/save_report.h"
#include "image/game_memory.h"
#include "input/mouse.h"
#include "mapview/map_screen.h"
#include "session/engine_facts.h"
#include "shell/block_commands.h"
#include "shell/emulator_launch.h"
#include "shell/submode_commands.h"
#include "shell/undo_commands.h"

namespace {

constexpr int16_t LAST_COLUMN = MAP_COLUMNS - 1;
constexpr int16_t LAST_ROW = MAP_ROWS - 1;

constexpr KeyCode KEY_NEXT_LEVEL = 14;      // Ctrl+N
constexpr KeyCode KEY_PREVIOUS_LEVEL = 16;  // Ctrl+P
constexpr KeyCode KEY_EDIT_TILE = 20;       // Ctrl+T
constexpr KeyCode KEY_DRAW = 32;            // SPACE
constexpr KeyCode KEY_UNDO = 21;            // Ctrl+U
constexpr KeyCode KEY_BACKSPACE = 8;        // also undo
constexpr KeyCode KEY_REDO = 18;            // Ctrl+R
constexpr KeyCode KEY_REDO_Y = 25;          // Ctrl+Y

// Click targets of the cell-type panel's two arrows.
constexpr int16_t PANEL_LEFT = 280;
constexpr int16_t PANEL_RIGHT = 304;
constexpr int16_t PANEL_UP_TOP = 24;
constexpr int16_t PANEL_UP_BOTTOM = 32;
constexpr int16_t PANEL_DOWN_TOP = 96;
constexpr int16_t PANEL_DOWN_BOTTOM = 104;

void move_cursor(EditSession& s, int16_t row_step, int16_t column_step) {
    hide_cursor(s);
    s.state.cursor_row = static_cast<int16_t>(s.state.cursor_row + row_step);
    s.state.cursor_col = static_cast<int16_t>(s.state.cursor_col + column_step);
    show_cursor(s);
}

void draw_cell_at_cursor(EditSession& s) {
    const EditorState& state = s.state;
    write_cell(s.image, state.level, state.cursor_col, state.cursor_row, state.cell_type);
    show_cursor(s);
    s.state.changed = 1;
}

void place_sprite(EditSession& s, int slot) {
    set_level_position(s.image, slot, s.state.level, s.state.cursor_row, s.state.cursor_col);
    s.state.changed = 1;
    draw_map(s);
    show_cursor(s);
}

void change_level(EditSession& s, int16_t step) {
    s.state.level = static_cast<int16_t>(s.state.level + step);
    draw_map(s);
    show_cursor(s);
}

void revert_to_file(EditSession& s) {
    if (!confirm(s, "Do you want to revert?\nAll changes since the last save\nwill be lost.\n")) {
        return;
    }
    if (!s.image.load()) {
        notify(s, "Failed to reload");
        return;
    }
    s.state.changed = 0;
    // The file may hold the other engine kind than the image had (an upgrade
    // since the last save): offer what the reloaded image has, and keep the
    // level and cell type inside it, so that the screen never shows a level
    // or a cell type the image does not hold.
    clamp_to_image(s.state, s.image);
    draw_map(s);
    draw_cell_panel(s);
    show_cursor(s);
}

// A held button: paints the map cell under the pointer (so holding it and
// moving paints every cell passed over), or steps the cell type once per
// press on the panel's arrows.
void handle_click(EditSession& s) {
    EditorState& state = s.state;
    const int16_t x = s.input.last_click.x;
    const int16_t y = s.input.last_click.y;

    int16_t row = 0, column = 0;
    if (clicked_map_cell(s, &row, &column)) {
        hide_cursor(s);
        state.cursor_row = row;
        state.cursor_col = column;
        // While a corner is marked a click only moves the cursor.
        if (mark_is_set(s))
            show_cursor(s);
        else
            draw_cell_at_cursor(s);
    }

    if (x >= PANEL_LEFT && x <= PANEL_RIGHT) {
        if (y >= PANEL_UP_TOP && y <= PANEL_UP_BOTTOM) {
            wait_pointer_release(s);
            if (state.cell_type > 0) {
                state.cell_type = static_cast<int16_t>(state.cell_type - 1);
                draw_cell_panel(s);
            }
        }
        if (y >= PANEL_DOWN_TOP && y <= PANEL_DOWN_BOTTOM) {
            wait_pointer_release(s);
            if (state.cell_type < state.cell_type_count - 1) {
                state.cell_type = static_cast<int16_t>(state.cell_type + 1);
                draw_cell_panel(s);
            }
        }
    }
}

// The handlers of the table.

bool move(EditSession& s, KeyCode key) {
    const EditorState& state = s.state;
    switch (key) {
    case KEY_RIGHT:
        if (state.cursor_col < LAST_COLUMN) move_cursor(s, 0, 1);
        break;
    case KEY_LEFT:
        if (state.cursor_col > 0) move_cursor(s, 0, -1);
        break;
    case KEY_UP:
        if (state.cursor_row > 0) move_cursor(s, -1, 0);
        break;
    case KEY_DOWN:
        if (state.cursor_row < LAST_ROW) move_cursor(s, 1, 0);
        break;
    default:
        break;
    }
    return false;
}

bool draw(EditSession& s, KeyCode) {
    draw_cell_at_cursor(s);
    return false;
}

bool next_type(EditSession& s, KeyCode) {
    EditorState& state = s.state;
    state.cell_type = state.cell_type == state.cell_type_count - 1
                          ? static_cast<int16_t>(0)
                          : static_cast<int16_t>(state.cell_type + 1);
    draw_cell_panel(s);
    return false;
}

bool previous_type(EditSession& s, KeyCode) {
    EditorState& state = s.state;
    state.cell_type = state.cell_type == 0 ? static_cast<int16_t>(state.cell_type_count - 1)
                                           : static_cast<int16_t>(state.cell_type - 1);
    draw_cell_panel(s);
    return false;
}

bool select_type(EditSession& s, KeyCode key) {
    s.state.cell_type = static_cast<int16_t>(key - '0');
    draw_cell_panel(s);
    return false;
}

bool previous_level(EditSession& s, KeyCode) {
    if (s.state.level > 0) change_level(s, -1);
    return false;
}

bool next_level(EditSession& s, KeyCode) {
    if (s.state.level + 1 < max_level_count(s.image)) change_level(s, 1);
    return false;
}

template <int Slot>
bool place(EditSession& s, KeyCode) {
    place_sprite(s, Slot);
    return false;
}

bool last_level(EditSession& s, KeyCode) {
    // Also on the 16K engine, where the level count is fixed and the image
    // does not change.
    set_last_level(s.image, s.state.level + 1);
    show_cursor(s);
    s.state.changed = 1;
    return false;
}

bool help(EditSession& s, KeyCode) {
    show_map_help(s);
    return false;
}

bool revert(EditSession& s, KeyCode) {
    s.image.history().note_wholesale_change();  // the reload is recorded as one step
    revert_to_file(s);
    return false;
}

// ESC first drops a marked corner; with none, it quits like Ctrl+Q.
bool quit(EditSession& s, KeyCode key) {
    if (key == KEY_ESC && cancel_mark(s)) return false;
    if (!s.state.changed) return true;
    return confirm(s, "Quit the editor\nChanges since last save will be lost.") != 0;
}

bool click(EditSession& s, KeyCode) {
    handle_click(s);
    return false;
}

// A command that needs nothing but the session.
template <void (*Command)(EditSession&)>
bool plain(EditSession& s, KeyCode) {
    Command(s);
    return false;
}

// The help pages list the lines in this order, so the rows follow the
// help screen; the manual page and the README group some rows into one
// entry (SHARED_ENTRY joins a row to the entry of the row before).
const MapCommand MAP_COMMANDS[] = {
    {{KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT},
     move,
     {"Cursor keys move, SPACE draws cell", nullptr},
     "*Arrow keys*, *Ctrl+E*, *Ctrl+S*, *Ctrl+D*, *Ctrl+X*, *Q*, *O* or *I*, *P*, *A* or *Z*",
     "arrow keys, Ctrl+E/S/D/X, Q / O or I / P / A or Z"},
    {{KEY_DRAW},
     draw,
     {nullptr, nullptr},
     "*SPACE*, or a click on the map",
     "SPACE, or a click on the map (hold and move to paint)"},
    {{'T', 't'},
     next_type,
     {"T/Y: Next/previous cell type", nullptr},
     "*T*, *Y*",
     "0-9; T (next) and Y (previous); clicks on the panel arrows"},
    {{'Y', 'y'}, previous_type, {nullptr, nullptr}, SHARED_ENTRY, SHARED_ENTRY},
    {{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
     select_type,
     {"0-9: Select that cell type", nullptr},
     "*0*-*9*",
     SHARED_ENTRY},
    {{'-', KEY_PREVIOUS_LEVEL},
     previous_level,
     {"-/+: Previous/next level", nullptr},
     "*+* or *Ctrl+N*, *-* or *Ctrl+P*",
     "+ or Ctrl+N; - or Ctrl+P"},
    {{'+', KEY_NEXT_LEVEL}, next_level, {nullptr, nullptr}, SHARED_ENTRY, SHARED_ENTRY},
    {{'H', 'h'}, place<SLOT_MORRIS>, {"H: Position Morris", nullptr}, "*H*, *B*, *K*", "H, B, K"},
    {{'B', 'b'}, place<SLOT_BELL>, {"B: Position Bell", nullptr}, SHARED_ENTRY, SHARED_ENTRY},
    {{'K', 'k'}, place<SLOT_KEEPER>, {"K: Position Keeper", nullptr}, SHARED_ENTRY, SHARED_ENTRY},
    {{'D', 'd'},
     plain<command_edit_displacement>,
     {"D: Set displacement for teleports", nullptr},
     "*D*",
     "D"},
    {{'U', 'u'},
     plain<command_upgrade_engine>,
     {"U: Upgrade 16k game engine to 48k", nullptr},
     "*U*",
     "U"},
    {{'L', 'l'}, last_level, {"L: Make this the last level", nullptr}, "*L*", "L"},
    {{KEY_EDIT_TILE},
     plain<command_edit_tile>,
     {"Ctrl+T: Edit current tile", nullptr},
     "*Ctrl+T*",
     "Ctrl+T"},
    {{'*'}, plain<command_edit_title>, {"*: Edit title screen", nullptr}, "*\\**", "*"},
    {{KEY_UNDO, KEY_BACKSPACE},
     plain<command_undo>,
     {"Ctrl+U/Ctrl+R: Undo/redo", nullptr},
     "*Ctrl+U* or *Backspace*",
     "Ctrl+U or Backspace; Ctrl+R or Ctrl+Y"},
    {{KEY_REDO, KEY_REDO_Y},
     plain<command_redo>,
     {nullptr, nullptr},
     "*Ctrl+R* or *Ctrl+Y*",
     SHARED_ENTRY},
    {{KEY_HELP}, help, {"F1 = Help", nullptr}, "*F1* or *?*", "F1 or ?"},
    {{KEY_SAVE},
     plain<save_and_report>,
     {"F2 = Save changes", nullptr},
     "*F2* or *Ctrl+W*",
     "F2 or Ctrl+W"},
    {{KEY_REVERT},
     revert,
     {"F4 = Revert to last saved file", nullptr},
     "*F4* or *Ctrl+Z*",
     "F4 or Ctrl+Z"},
    {{'F', 'f'},
     plain<command_flood_fill>,
     {nullptr, "F: Flood fill with the cell type"},
     "*F*",
     "F"},
    {{'R', 'r'},
     plain<command_filled_rectangle>,
     {nullptr, "R: Filled rectangle (R, move, R)"},
     "*R*, move, *R*",
     "R, move, R"},
    {{'E', 'e'},
     plain<command_outlined_rectangle>,
     {nullptr, "E: Outlined rectangle (E, move, E)"},
     "*E*, move, *E*",
     "E, move, E"},
    {{'M', 'm'},
     plain<command_mark>,
     {nullptr, "M: Mark a corner of a block"},
     "*M*, move, *C*",
     "M, move, C"},
    {{'C', 'c'},
     plain<command_copy>,
     {nullptr, "C: Copy the marked block"},
     SHARED_ENTRY,
     SHARED_ENTRY},
    {{'V', 'v'}, plain<command_paste>, {nullptr, "V: Paste the block at the cursor"}, "*V*", "V"},
    {{KEY_ESC, KEY_QUIT},
     quit,
     {"ESC= Quit", "ESC with a mark set: cancel it"},
     "*ESC*, *F10* or *Ctrl+Q*",
     "ESC, F10 or Ctrl+Q"},
    {{KEY_PLAY_TEST},
     plain<command_play_test>,
     {nullptr, "F5: Play-test in an emulator"},
     "*F5*",
     "F5"},
    {{'G', 'g'}, plain<command_overview>, {nullptr, "G: Overview of all the levels"}, "*G*", "G"},
    // The clicks are named in the entries of SPACE and of T and Y.
    {{KEY_MOUSE}, click, {nullptr, nullptr}, nullptr, nullptr},
    // The break: the PC ends the program before the loop reads a key.
    {{}, nullptr, {nullptr, nullptr}, "*Ctrl+C*, *Ctrl+Break*", nullptr},
};

}  // namespace

std::span<const MapCommand> map_commands() {
    return MAP_COMMANDS;
}

const MapCommand* find_map_command(KeyCode key) {
    for (const MapCommand& command : MAP_COMMANDS)
        for (const KeyCode code : command.keys)
            if (code == key) return &command;
    return nullptr;
}

std::vector<std::vector<std::string>> map_help_lines() {
    std::vector<std::vector<std::string>> pages(HELP_PAGE_COUNT);
    for (const MapCommand& command : MAP_COMMANDS)
        for (int page = 0; page < HELP_PAGE_COUNT; ++page)
            if (command.help[page] != nullptr)
                pages[static_cast<size_t>(page)].push_back(command.help[page]);
    // Which figure on the map is which.
    for (const char* line : {"", "In VGA Morris is blue, Bell red,",
                             "Keeper magenta; in monochrome", "MM, BB, KK; H, B, K place them"})
        pages.back().push_back(line);
    return pages;
}

void show_map_help(EditSession& s) {
    show_help_pages(s, help_page_texts(map_help_lines()));
}
