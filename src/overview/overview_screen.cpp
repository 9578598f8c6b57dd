#include "overview/overview_screen.h"

#include <algorithm>
#include <vector>

#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "exchange/level_check.h"
#include "image/edit_history.h"
#include "image/level_operations.h"
#include "input/command_key.h"
#include "input/cursor_keys.h"
#include "input/mouse.h"
#include "overview/overview_draw.h"
#include "overview/overview_layout.h"
#include "shell/editor_state.h"
#include "shell/save_report.h"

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

constexpr KeyCode KEY_UNDO = 21;      // Ctrl+U
constexpr KeyCode KEY_BACKSPACE = 8;  // also undo
constexpr KeyCode KEY_REDO = 18;      // Ctrl+R
constexpr KeyCode KEY_REDO_Y = 25;    // Ctrl+Y
constexpr size_t NOTICE_WIDTH = 38;
constexpr size_t NOTICE_LINES = 23;

// Whether the level holds anything a clear would not give it back.
bool differs_from_empty(int level) {
    const LevelContent content = read_level(level);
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

class Overview {
public:
    Overview() {
        view_.current = level;
        view_.chosen = std::clamp(static_cast<int>(level), 0, max_level_count() - 1);
        refresh_overview_findings(view_);
    }

    int run() {
        draw_overview(view_);
        for (;;) {
            const KeyCode key = read_command_key();
            switch (cursor_key(key)) {
            case KEY_LEFT:
                choose(view_.chosen - 1);
                break;
            case KEY_RIGHT:
                choose(view_.chosen + 1);
                break;
            case KEY_UP:
                choose(view_.chosen - overview_grid(DisplayMode).columns);
                break;
            case KEY_DOWN:
                choose(view_.chosen + overview_grid(DisplayMode).columns);
                break;
            case KEY_PAGE_UP:
                choose(view_.chosen - overview_grid(DisplayMode).per_page());
                break;
            case KEY_PAGE_DOWN:
                choose(view_.chosen + overview_grid(DisplayMode).per_page());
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
                notify(findings_notice(view_.chosen).c_str());
                break;
            case KEY_UNDO:
            case KEY_BACKSPACE:
                if (undo_edit_step()) after_change();
                break;
            case KEY_REDO:
            case KEY_REDO_Y:
                if (redo_edit_step()) after_change();
                break;
            case KEY_SAVE:
                save_and_report();
                break;
            case KEY_HELP:
                notify(OVERVIEW_HELP_TEXT);
                break;
            case KEY_ESC:
            case KEY_QUIT:
                if (view_.pending == PendingOperation::NONE) return -1;
                view_.pending = PendingOperation::NONE;
                draw_overview_status(view_);
                break;
            default:
                break;
            }
        }
    }

private:
    void choose(int target) {
        if (target < 0 || target >= max_level_count() || target == view_.chosen) return;
        view_.chosen = target;
        draw_overview(view_);
    }

    // A click chooses the level under the pointer; a click on the chosen
    // level opens it, or gives a pending operation its second level.
    bool click() {
        const int page = overview_page(DisplayMode, view_.chosen);
        const int clicked =
            level_at_point(DisplayMode, page, max_level_count(), last_click.x, last_click.y);
        wait_pointer_release();
        if (clicked < 0) return false;
        if (clicked != view_.chosen) {
            choose(clicked);
            return false;
        }
        if (view_.pending == PendingOperation::NONE) return true;
        finish_pending();
        return false;
    }

    void start_pending(PendingOperation operation) {
        view_.pending = operation;
        view_.source = view_.chosen;
        draw_overview_status(view_);
    }

    void finish_pending() {
        const PendingOperation operation = view_.pending;
        const int from = view_.source, to = view_.chosen;
        view_.pending = PendingOperation::NONE;
        if (from == to) {
            draw_overview_status(view_);
            return;
        }
        if (operation == PendingOperation::COPY && differs_from_empty(to) &&
            !confirm(("Copy level " + std::to_string(from) + " over level " + std::to_string(to) +
                      "?\nLevel " + std::to_string(to) + " is not empty.")
                         .c_str())) {
            draw_overview_status(view_);
            return;
        }
        close_edit_step();  // each operation is a step of its own
        if (operation == PendingOperation::SWAP) swap_levels(from, to);
        if (operation == PendingOperation::MOVE) move_level(from, to);
        if (operation == PendingOperation::COPY) copy_level(from, to);
        after_change();
    }

    void clear_chosen() {
        const int chosen = view_.chosen;
        if (differs_from_empty(chosen) &&
            !confirm(("Clear level " + std::to_string(chosen) + "?\nIts map and sprite places go.")
                         .c_str()))
            return;
        close_edit_step();
        clear_level(chosen);
        after_change();
    }

    void make_chosen_last() {
        if (is_16k_engine()) {
            notify("The 16K engine plays its 4 levels");
            return;
        }
        close_edit_step();
        make_last_played(view_.chosen);
        after_change();
    }

    void after_change() {
        changed = image_matches_saved() ? 0 : 1;
        // An undo may reach back past an engine upgrade.
        view_.chosen = std::min(view_.chosen, max_level_count() - 1);
        view_.pending = PendingOperation::NONE;
        refresh_overview_findings(view_);
        draw_overview(view_);
    }

    OverviewView view_;
};

}  // namespace

std::string findings_notice(int chosen) {
    std::vector<std::string> lines;
    int count = 0;
    for (const CheckFinding& finding : check_game()) {
        if (finding.level != chosen && finding.level >= 0) continue;
        wrap((finding.level < 0 ? "Game: " : "") + finding.message, lines);
        ++count;
    }
    if (count == 0) return "Level " + std::to_string(chosen) + ": the check finds nothing";
    std::string notice = "Level " + std::to_string(chosen) + ": " + std::to_string(count) +
                         (count == 1 ? " finding" : " findings");
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i + 2 == NOTICE_LINES && i + 1 < lines.size()) {
            notice += "\n...";
            break;
        }
        notice += "\n" + lines[i];
    }
    return notice;
}

void refresh_overview_findings(OverviewView& view) {
    view.flagged.fill(false);
    view.game_findings = 0;
    for (const CheckFinding& finding : check_game()) {
        if (finding.level < 0)
            ++view.game_findings;
        else if (finding.level < LEVELS_48K)
            view.flagged[static_cast<size_t>(finding.level)] = true;
    }
}

int run_overview() {
    Overview overview;
    return overview.run();
}
