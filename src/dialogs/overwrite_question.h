// The question asked before a save would write over a change another
// program made to the file since it was loaded: the file's name (without
// its folders), then "changed on disk since it was loaded. Overwrite it",
// broken into lines that fit a message box; the asker adds " (Y/N)?".
#pragma once
#include <string>

std::string overwrite_question(const std::string& path);