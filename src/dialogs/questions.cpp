// Yes/no questions: the question in a box, answered with Y or N; every other
// character is read and ignored while the box stays up.
#include <cstdint>
#include <cstdio>

#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "input/keyboard.h"

namespace {

// The formatted question with its terminator; snprintf cuts a longer one.
constexpr int QUESTION_BUFFER_SIZE = 160;

constexpr uint8_t ESCAPE = 27;

int show_question(EditSession& s, const char* text, bool escape_says_no = false) {
    save_screen(s);
    message_box(s, text);
    uint8_t answer;
    do {
        answer = read_console_char(s);
    } while (answer != 'Y' && answer != 'y' && answer != 'N' && answer != 'n' &&
             !(escape_says_no && answer == ESCAPE));
    restore_screen(s);
    return answer == 'Y' || answer == 'y' ? 1 : 0;
}

}  // namespace

int confirm(EditSession& s, const char* question) {
    char text[QUESTION_BUFFER_SIZE];
    std::snprintf(text, sizeof text, "%s\n\nAre you sure (Y/N)?", question);
    return show_question(s, text);
}

int ask_yes_no(EditSession& s, const char* question) {
    char text[QUESTION_BUFFER_SIZE];
    std::snprintf(text, sizeof text, "%s (Y/N)?", question);
    return show_question(s, text);
}

int ask_yes_no_or_escape(EditSession& s, const char* question) {
    return show_question(s, question, true);
}
