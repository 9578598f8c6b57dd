// The commands of the map screen, one row each: the command codes that give
// it, what it does, its line on the help screen, and how the manual page's
// key list and the README's key table name its keys. The command loop
// dispatches from this table and the help pages are laid out from it; a test
// holds the manual page and the README to it.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "input/key_codes.h"
#include "session/edit_session.h"

// Carries out the command of `key`; true when it ends the editor.
using MapCommandHandler = bool (*)(EditSession& s, KeyCode key);

inline constexpr int HELP_PAGE_COUNT = 2;

// A manual or README entry of "" shares the entry of the row before it.
inline constexpr const char SHARED_ENTRY[] = "";

struct MapCommand {
    // The codes as the loop sees them, cursor letters already turned into
    // arrows (cursor_key); KEY_MOUSE for the mouse buttons.
    std::initializer_list<KeyCode> keys;
    // Nothing for keys the PC acts on before the editor sees them.
    MapCommandHandler run;
    // Its line on each help page, or nullptr; the pages list the lines in
    // the order of the table.
    const char* help[HELP_PAGE_COUNT];
    // Its keys as the term of the manual page's list and as the first cell
    // of the README's table: an entry of its own, SHARED_ENTRY, or nullptr
    // where the row's keys are named inside the other entries (the clicks).
    const char* manual;
    const char* readme;
};

std::span<const MapCommand> map_commands();

// The row that holds `key` (a code after cursor_key), or nullptr.
const MapCommand* find_map_command(KeyCode key);

// The key lines of each help page, in the order of the table.
std::vector<std::vector<std::string>> map_help_lines();

// F1: the key summary over the map screen.
void show_map_help(EditSession& s);
