#include "shell/game_question.h"

#include <algorithm>

#include "dialogs/dialogs.h"
#include "session/printable_text.h"

namespace {

// The message box shows at most this many characters a line.
constexpr size_t LINE_CHARS = 38;
// A very long name is cut short rather than filling the box.
constexpr size_t NAME_BYTES = 60;

// Words in lines of at most LINE_CHARS; a longer word is cut into pieces.
std::string wrapped(const std::string& text) {
    std::string out;
    size_t line = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        std::string word = text.substr(at, end - at);
        at = end + 1;
        while (!word.empty()) {
            if (line > 0 && line + 1 + std::min(word.size(), LINE_CHARS) > LINE_CHARS) {
                out += '\n';
                line = 0;
            }
            if (line > 0) {
                out += ' ';
                ++line;
            }
            const size_t piece = std::min(word.size(), LINE_CHARS - line);
            out += word.substr(0, piece);
            line += piece;
            word.erase(0, piece);
        }
    }
    return out;
}

}  // namespace

std::string unlike_game_question(const std::string& file_name, const GameCheck& check) {
    return wrapped(printable_text(file_name, NAME_BYTES) +
                   " does not look like Mighty Morris: " + check.why + ". Edit it anyway (Y/N)?");
}

bool edit_unlike_game_anyway(EditSession& s, const std::string& file_name, const GameCheck& check) {
    return ask_yes_no_or_escape(s, unlike_game_question(file_name, check).c_str()) != 0;
}
