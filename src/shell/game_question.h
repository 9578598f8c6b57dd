// The question at start-up when the snapshot does not look like the game:
// a damaged game is still worth opening, so the user decides.
#pragma once
#include <string>

#include "image/game_check.h"
#include "session/edit_session.h"

// "FILE does not look like Mighty Morris: REASON. Edit it anyway (Y/N)?",
// wrapped to the message box's lines.
std::string unlike_game_question(const std::string& file_name, const GameCheck& check);

// Asks it; true when the user answers Y (N and ESC say no).
bool edit_unlike_game_anyway(EditSession& s, const std::string& file_name, const GameCheck& check);
