/*
 * Runs a key loop over one OverviewView, which holds the cursor, the pending operation and the
 * check's flags that the drawing reads. Swap, move and copy take two steps: the first key records
 * the source, then Enter or a click on the chosen level settles the second. An edit closes the
 * open history step, changes the image and ends in after_change, where undo and redo also arrive,
 * so that the view matches the image again before it is drawn. The F notice runs the check afresh
 * and does not use the stored flags.
 */
#include "overview/overview_screen.h"

#include <algorithm>
#include <vector>

#include "dialogs/dialogs.h"
#include "dialogs/save_report.h"
#include "exchange/level_check.h"
#include "image/edit_history.h"
#include "image/level_operations.h"
#include "input/command_key.h"
#include "input/cursor_keys.h"
#include "input/mouse.h"
#include "overview/overview_draw.h"
#include "overview/overview_layout.h"

const char OVERVIEW_HELP_TEXT[] =
    "Level overview\n"
    "\n"
    "Cursor keys, click: choose a level   \n"
    "Enter, or a click on it: open it     \n"
    "S, a level, Enter: swap the two      \n"
    "M, a place, Enter: move it there     \n"
    "C, a level, Enter: copy it over that \n"
    "X: clear the level                   \n"
    "L: make it the last level played     \n"
    "F: what the check finds on it        \n"
    "PgUp/PgDn: pages (monochrome)        \n"
    "Ctrl+U/Ctrl+R: undo/redo             \n"
    "F2: save  F1: help                   \n"
    "ESC: back to the map screen          ";

namespace {

// A Ctrl letter arrives as its place in the alphabet: U is 21, R is 18 and Y is 25. Backspace
// shares code 8 with Ctrl+H.
constexpr KeyCode KEY_UNDO = 21;      // Ctrl+U
constexpr KeyCode KEY_BACKSPACE = 8;  // also undo
constexpr KeyCode KEY_REDO = 18;      // Ctrl+R
constexpr KeyCode KEY_REDO_Y = 25;    // Ctrl+Y
constexpr size_t NOTICE_WIDTH = 38;
constexpr size_t NOTICE_LINES = 23;

// Whether the level holds anything a clear would not give it back.
bool differs_from_empty(const SnapshotImage& image, int level) {
    const LevelContent content = read_level(image, level);
    const LevelContent empty = empty_level();
    return content.map != empty.map || content.record != empty.record;
}

// Words wrapped into lines of NOTICE_WIDTH, indented by two after the first.
void wrap(const std::string& text, std::vector<std::string>& lines) {
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        while (word.size() > NOTICE_WIDTH - 2) {
            lines.push_back(line.empty() ? word.substr(0, NOTICE_WIDTH - 2) : line);
            if (line.empty()) word.erase(0, NOTICE_WIDTH - 2);
            line = "  ";
        }
        // The extra 1 is the blank before the word, which a fresh indent of two does not need. A
        // line of 30 characters takes a word of 7 (30 + 1 + 7 = 38) but passes one of 8 on to the
        // next line.
        if (line.size() + (line.size() > 2 ? 1 : 0) + word.size() > NOTICE_WIDTH) {
            lines.push_back(line);
            line = "  ";
        }
        if (line.empty() || line == "  ")
            line += word;
        else
            line += " " + word;
    }
    if (!line.empty() && line != "  ") lines.push_back(line);
}

// Keeps a reference to the session, which must outlive it. The view is its own, so the cursor and
// a pending operation last for one visit.
class Overview {
public:
    explicit Overview(EditSession& s) : s_(s) {
        view_.current = s.state.level;
        // The chosen level must exist in the image, because the operations and the result of run
        // use it as it stands; current keeps the session's number unclamped.
        view_.chosen = std::clamp(static_cast<int>(s.state.level), 0, max_level_count(s.image) - 1);
        refresh_overview_findings(s.image, view_);
    }

    int run() {
        draw_overview(s_, view_);
        for (;;) {
            const KeyCode key = read_command_key(s_);
            switch (cursor_key(key)) {
            case KEY_LEFT:
                choose(view_.chosen - 1);
                break;
            case KEY_RIGHT:
                choose(view_.chosen + 1);
                break;
            case KEY_UP:
                // One grid row is 8 levels in graphics and 4 in text. The step keeps the column
                // even across pages: in text, Down from level 9 gives 13, the second slot of the
                // next page's first row.
                choose(view_.chosen - overview_grid(s_.state.display_mode).columns);
                break;
            case KEY_DOWN:
                choose(view_.chosen + overview_grid(s_.state.display_mode).columns);
                break;
            case KEY_PAGE_UP:
                choose(view_.chosen - overview_grid(s_.state.display_mode).per_page());
                break;
            case KEY_PAGE_DOWN:
                // A graphics page has 48 slots, more than there are levels, so there the step
                // falls out of range and choose ignores it.
                choose(view_.chosen + overview_grid(s_.state.display_mode).per_page());
                break;
            case KEY_ENTER:
                if (view_.pending == PendingOperation::NONE) return view_.chosen;
                finish_pending();
                break;
            case KEY_MOUSE:
                if (click()) return view_.chosen;
                break;
            case 'S':
            case 's':
                start_pending(PendingOperation::SWAP);
                break;
            case 'M':
            case 'm':
                start_pending(PendingOperation::MOVE);
                break;
            case 'C':
            case 'c':
                start_pending(PendingOperation::COPY);
                break;
            case 'X':
            case 'x':
                clear_chosen();
                break;
            case 'L':
            case 'l':
                make_chosen_last();
                break;
            case 'F':
            case 'f':
            case '!':
                notify(s_, findings_notice(s_.image, view_.chosen).c_str());
                break;
            case KEY_UNDO:
            case KEY_BACKSPACE:
                // An undo that reports false leaves a pending operation standing; one that takes
                // effect drops it in after_change.
                if (s_.image.history().undo()) after_change();
                break;
            case KEY_REDO:
            case KEY_REDO_Y:
                if (s_.image.history().redo()) after_change();
                break;
            case KEY_SAVE:
                save_and_report(s_);
                break;
            case KEY_HELP:
                notify(s_, OVERVIEW_HELP_TEXT);
                break;
            case KEY_ESC:
            case KEY_QUIT:
                // With an operation pending, the first ESC only cancels it and a second one
                // leaves.
                if (view_.pending == PendingOperation::NONE) return -1;
                view_.pending = PendingOperation::NONE;
                draw_overview_status(s_, view_);
                break;
            default:
                break;
            }
        }
    }

private:
    // Callers pass plain sums, and a target outside the image's levels leaves the cursor where it
    // is. The pending source is untouched, so the cursor can travel to the second level. The whole
    // screen is redrawn because the new level may be on another page.
    void choose(int target) {
        if (target < 0 || target >= max_level_count(s_.image) || target == view_.chosen) return;
        view_.chosen = target;
        draw_overview(s_, view_);
    }

    // A click chooses the level under the pointer; a click on the chosen
    // level opens it, or gives a pending operation its second level.
    bool click() {
        const uint8_t mode = s_.state.display_mode;
        // The page on the screen is the one that holds the chosen level, so the point is looked up
        // on that page.
        const int page = overview_page(mode, view_.chosen);
        const int clicked = level_at_point(mode, page, max_level_count(s_.image),
                                           s_.input.last_click.x, s_.input.last_click.y);
        wait_pointer_release(s_);
        if (clicked < 0) return false;
        if (clicked != view_.chosen) {
            choose(clicked);
            return false;
        }
        if (view_.pending == PendingOperation::NONE) return true;
        finish_pending();
        return false;
    }

    // A second operation key replaces the pending operation and takes the level now under the
    // cursor as its source.
    void start_pending(PendingOperation operation) {
        view_.pending = operation;
        view_.source = view_.chosen;
        draw_overview_status(s_, view_);
    }

    void finish_pending() {
        const PendingOperation operation = view_.pending;
        const int from = view_.source, to = view_.chosen;
        // Cleared before the early returns, so choosing the source itself or declining the
        // question cancels the operation and adds nothing to the history.
        view_.pending = PendingOperation::NONE;
        if (from == to) {
            draw_overview_status(s_, view_);
            return;
        }
        if (operation == PendingOperation::COPY && differs_from_empty(s_.image, to) &&
            !confirm(s_, ("Copy level " + std::to_string(from) + " over level " +
                          std::to_string(to) + "?\nLevel " + std::to_string(to) + " is not empty.")
                             .c_str())) {
            draw_overview_status(s_, view_);
            return;
        }
        s_.image.history().close_step();  // each operation is a step of its own
        if (operation == PendingOperation::SWAP) swap_levels(s_.image, from, to);
        if (operation == PendingOperation::MOVE) move_level(s_.image, from, to);
        if (operation == PendingOperation::COPY) copy_level(s_.image, from, to);
        after_change();
    }

    void clear_chosen() {
        const int chosen = view_.chosen;
        // An empty level is cleared without asking. Declining returns before the history is
        // touched and leaves a pending operation as it was.
        if (differs_from_empty(s_.image, chosen) &&
            !confirm(s_,
                     ("Clear level " + std::to_string(chosen) + "?\nIts map and sprite places go.")
                         .c_str()))
            return;
        s_.image.history().close_step();
        clear_level(s_.image, chosen);
        after_change();
    }

    void make_chosen_last() {
        if (is_16k_engine(s_.image)) {
            notify(s_, "The 16K engine plays its 4 levels");
            return;
        }
        s_.image.history().close_step();
        make_last_played(s_.image, view_.chosen);
        after_change();
    }

    void after_change() {
        // Asking the history, not just setting 1, lets an undo back to the saved state clear the
        // mark again.
        s_.state.changed = s_.image.history().matches_saved() ? 0 : 1;
        // An undo may reach back past an engine upgrade.
        view_.chosen = std::min(view_.chosen, max_level_count(s_.image) - 1);
        // The source may be a level the image no longer has after an undo, so it must not be kept.
        view_.pending = PendingOperation::NONE;
        refresh_overview_findings(s_.image, view_);
        draw_overview(s_, view_);
    }

    EditSession& s_;
    OverviewView view_;
};

}  // namespace

std::string findings_notice(const SnapshotImage& image, int chosen) {
    std::vector<std::string> lines;
    int count = 0;
    for (const CheckFinding& finding : check_game(image)) {
        // A negative level marks a finding about the whole game. Those are listed and counted with
        // whichever level is chosen, so two of its own and one of the game's read "3 findings".
        if (finding.level != chosen && finding.level >= 0) continue;
        wrap((finding.level < 0 ? "Game: " : "") + finding.message, lines);
        ++count;
    }
    if (count == 0) return "Level " + std::to_string(chosen) + ": the check finds nothing";
    std::string notice = "Level " + std::to_string(chosen) + ": " + std::to_string(count) +
                         (count == 1 ? " finding" : " findings");
    for (size_t i = 0; i < lines.size(); ++i) {
        // The heading and the lines before i fill i + 1 rows. At i = 21 one of the 23 rows is
        // left: with 22 lines in all the last one takes it, with 23 or more the dots do. The count
        // in the heading still covers the findings cut off.
        if (i + 2 == NOTICE_LINES && i + 1 < lines.size()) {
            notice += "\n...";
            break;
        }
        notice += "\n" + lines[i];
    }
    return notice;
}

// Both results are reset first, because the same view is refreshed after each change and old marks
// would stay. A level number past the end of the flag array is skipped.
void refresh_overview_findings(const SnapshotImage& image, OverviewView& view) {
    view.flagged.fill(false);
    view.game_findings = 0;
    for (const CheckFinding& finding : check_game(image)) {
        if (finding.level < 0)
            ++view.game_findings;
        else if (finding.level < LEVELS_48K)
            view.flagged[static_cast<size_t>(finding.level)] = true;
    }
}

int run_overview(EditSession& s) {
    Overview overview(s);
    return overview.run();
}
