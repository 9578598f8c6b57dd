/*
 * Builds the text of a load failure notice and shows it. The path and the reason first pass
 * through code_page_text; the path is then held to one line, while the reason is wrapped over up
 * to eight.
 */
#include "dialogs/load_failure_notice.h"

#include <cstddef>
#include <string>

#include "dialogs/dialogs.h"
#include "display/code_page_text.h"

namespace {

constexpr size_t LINE_CHARS = 38;
constexpr size_t MAX_REASON_LINES = 8;

// `text` broken at spaces into lines of at most LINE_CHARS (a longer word
// is cut), at most MAX_REASON_LINES of them.
std::string wrapped(const std::string& text) {
    std::string out, line;
    size_t lines = 0;
    auto end_line = [&] {
        // Once eight lines are out, the rest of the text is dropped without a mark.
        if (lines == MAX_REASON_LINES) return;
        if (lines++ > 0) out += '\n';
        out += line;
        line.clear();
    };
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        size_t end = at;
        while (end < text.size() && text[end] != ' ') ++end;
        if (end == at) break;
        std::string word = text.substr(at, end - at);
        at = end;
        // An 80-character word gives two full lines, and its last 4 characters stay in line for
        // the next word to join.
        while (word.size() > LINE_CHARS) {
            if (!line.empty()) end_line();
            line = word.substr(0, LINE_CHARS);
            word.erase(0, LINE_CHARS);
            end_line();
        }
        // The 1 is the joining space: 30 + 1 + 7 still fits, 30 + 1 + 8 starts a new line.
        if (!line.empty() && line.size() + 1 + word.size() > LINE_CHARS) end_line();
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) end_line();
    return out;
}

}  // namespace

std::string load_failure_reason(const SnapshotImage& image) {
    return image.load_error().empty() ? "the file could not be read" : image.load_error();
}

std::string load_failure_message(const SnapshotImage& image, const std::string& closing) {
    std::string message = "Could not load\n" + code_page_text(image.path(), LINE_CHARS) + "\n\n" +
                          wrapped(code_page_text(load_failure_reason(image)));
    if (!closing.empty()) message += "\n\n" + closing;
    return message;
}

void notify_load_failure(EditSession& s, const std::string& closing) {
    // The temporary string lives until notify returns, so the pointer stays valid while the box
    // waits for its key.
    notify(s, load_failure_message(s.image, closing).c_str());
}
