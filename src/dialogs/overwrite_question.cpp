/*
 * Builds the overwrite question from the last part of a path, choosing the line break by the
 * name's length.
 */
#include "dialogs/overwrite_question.h"

namespace {

// What a message box line holds.
constexpr size_t BOX_LINE_CHARS = 38;
constexpr char CHANGED_TEXT[] = " changed on disk";

std::string file_name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string overwrite_question(const std::string& path) {
    std::string name = file_name_of(path);
    if (name.size() > BOX_LINE_CHARS) name = name.substr(0, BOX_LINE_CHARS - 3) + "...";
    // sizeof counts the terminator, hence the - 1: the text is 16 characters, so names up to 22
    // share its line.
    const bool one_line = name.size() + sizeof CHANGED_TEXT - 1 <= BOX_LINE_CHARS;
    return name + (one_line ? "" : "\n") + (one_line ? CHANGED_TEXT : CHANGED_TEXT + 1) +
           "\nsince it was loaded.\nOverwrite it";
}
