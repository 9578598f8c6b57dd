/*
 * Runs a loop that draws the page, waits for one key or mouse press and carries it out, until a
 * snapshot is loaded or the user leaves. The Chooser keeps the folder and its page between inputs:
 * entering a folder rebuilds the page from a new listing, while moves change just the chosen row
 * and the first row in view. Opening a file goes through the session's image, whose path is set
 * before the load and put back when the load fails.
 */
#include "chooser/snapshot_chooser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "chooser/chooser_screen.h"
#include "chooser/folder_listing.h"
#include "dialogs/dialogs.h"
#include "dialogs/load_failure_notice.h"
#include "input/idle.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "pc/pc.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t KEY_BACKSPACE = 8;
constexpr uint8_t KEY_LINE_FEED = 10;  // Enter, as the keyboard layer reads it
constexpr uint8_t KEY_CTRL_Q = 17;
constexpr uint8_t KEY_ESCAPE = 27;
constexpr uint8_t SCAN_F10 = 0x44;
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_UP = 0x48;
constexpr uint8_t SCAN_PAGE_UP = 0x49;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_DOWN = 0x50;
constexpr uint8_t SCAN_PAGE_DOWN = 0x51;
constexpr size_t PAGE = CHOOSER_LIST_ROWS;

struct ChooserInput {
    enum class Kind : uint8_t { CHARACTER, EXTENDED, PRESS } kind;
    uint8_t code = 0;  // the character, or the scan code of an extended key
    int row = 0;       // of a press
};

// The next key, or the next press of a mouse button (a button held since the
// last press does not count again), with the pointer shown while it waits.
ChooserInput next_input(EditSession& s) {
    show_pointer(s);
    for (;;) {
        if (console_char_ready(s)) {
            hide_pointer(s);
            const uint8_t c = read_console_char(s);
            // A zero announces an extended key; its scan code is read at once, so it cannot be
            // taken for a typed character on the next call.
            if (c != 0) return {ChooserInput::Kind::CHARACTER, c};
            return {ChooserInput::Kind::EXTENDED, read_console_char(s)};
        }
        read_pointer(s);
        // Clearing pointer_released as the press is taken is what stops a held button from
        // counting twice. The pointer's y is divided by the 8 lines of a character row: y = 37
        // gives row 4, the first of the list.
        if (s.input.last_click.buttons != 0 && s.input.pointer_released) {
            s.input.pointer_released = 0;
            hide_pointer(s);
            return {ChooserInput::Kind::PRESS, 0, s.input.last_click.y / 8};
        }
        release_time_slice(s);
    }
}

unsigned char folded(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The path a chosen file is opened under: relative to the working folder
// when it lies inside it, else whole.
std::string path_to_open(const fs::path& file) {
    // The error_code form does not throw; without a working folder the whole path is used.
    std::error_code error;
    const fs::path here = fs::current_path(error);
    if (!error) {
        const fs::path relative = file.lexically_relative(here);
        // From /a/b, the file /a/b/c gives "c" and is opened under that, while /a/d gives "../d"
        // and keeps its whole path. The comparison is by text alone and follows no symbolic links.
        if (!relative.empty() && *relative.begin() != "..") return relative.string();
    }
    return file.string();
}

// Holds the folder in view and its page. After enter(), move_to() or turn_page() the chosen row
// exists and lies within the PAGE rows from page_.top, or both are 0 when there are no rows.
class Chooser {
public:
    explicit Chooser(EditSession& s) : s_(s) {}

    // Lists `folder`, with the row named `select` chosen when there is one.
    void enter(const fs::path& folder, const std::string& select) {
        folder_ = folder.lexically_normal();
        // A trailing slash has to go because go_up() relies on the last component: for "/a/b/"
        // filename() is empty and parent_path() is "/a/b" again. The root has no relative path and
        // is left as it is.
        if (folder_.has_relative_path() && folder_.filename().empty())
            folder_ = folder_.parent_path();  // "/a/b/" from "/a/b/."
        FolderListing listing = list_folder(folder_.string());
        page_ = ChooserPage{};
        page_.folder = folder_.string();
        // list_folder() skips names with a leading dot, so this is the one ".." row. It is left
        // out of the counts in the status line.
        if (has_parent()) page_.rows.push_back(FolderEntry{"..", true});
        size_t folders = 0, files = 0;
        for (FolderEntry& entry : listing.entries) {
            ++(entry.folder ? folders : files);
            page_.rows.push_back(std::move(entry));
        }
        // The entries' names have been moved out by now, but the vector keeps its size, which is
        // what the status line uses.
        page_.status = status_line(listing, folders, files);
        // When no name matches, as with an empty `select`, the first row stays chosen.
        for (size_t i = 0; i < page_.rows.size(); ++i)
            if (page_.rows[i].name == select) page_.selected = i;
        keep_in_view();
        set_program_title(s_.pc, page_.folder.c_str());
    }

    // Carries out one input; true when a snapshot has been opened, and
    // `quit` set when the user left.
    bool take(const ChooserInput& input, bool& quit) {
        switch (input.kind) {
        case ChooserInput::Kind::CHARACTER:
            switch (input.code) {
            case KEY_LINE_FEED:
                return open_selected();
            case KEY_BACKSPACE:
                go_up();
                return false;
            case KEY_ESCAPE:
            case KEY_CTRL_Q:
                quit = true;
                return false;
            default:
                // Blanks and the remaining control characters are ignored.
                if (input.code > ' ') jump_to(input.code);
                return false;
            }
        case ChooserInput::Kind::EXTENDED:
            take_extended(input.code, quit);
            return false;
        case ChooserInput::Kind::PRESS:
            return take_press(input.row);
        }
        return false;
    }

    void draw() { draw_chooser(s_, page_); }

private:
    bool has_parent() const { return folder_.has_relative_path(); }

    static std::string status_line(const FolderListing& listing, size_t folders, size_t files) {
        char text[96];
        if (!listing.error.empty() && listing.entries.empty())
            return "Cannot read: " + listing.error;
        if (listing.examination_cut || listing.left_out > 0) {
            // When the examination was cut the total is unknown, so no number is given for it.
            // Otherwise 1000 entries kept and 200 left out read "The first 1000 of 1200 are
            // listed".
            if (listing.examination_cut)
                std::snprintf(text, sizeof text, "The first %zu are listed; there are more",
                              listing.entries.size());
            else
                std::snprintf(text, sizeof text, "The first %zu of %zu are listed",
                              listing.entries.size(), listing.entries.size() + listing.left_out);
            return text;
        }
        if (folders + files == 0) return "No snapshots or folders here";
        std::snprintf(text, sizeof text, "%zu snapshot%s, %zu folder%s", files,
                      files == 1 ? "" : "s", folders, folders == 1 ? "" : "s");
        return text;
    }

    void keep_in_view() {
        const size_t count = page_.rows.size();
        if (count == 0) {
            page_.selected = page_.top = 0;
            return;
        }
        if (page_.selected >= count) page_.selected = count - 1;
        // The last page is kept full: 40 rows with 17 in view allow a top of at most 23. Choosing
        // row 30 from top 0 then scrolls just far enough, to 30 - 17 + 1 = 14.
        const size_t last_top = count > PAGE ? count - PAGE : 0;
        if (page_.top > last_top) page_.top = last_top;
        if (page_.selected < page_.top) page_.top = page_.selected;
        if (page_.selected >= page_.top + PAGE) page_.top = page_.selected - PAGE + 1;
    }

    void move_to(size_t row) {
        page_.selected = row;
        keep_in_view();
    }

    void turn_page(bool forward) {
        const size_t count = page_.rows.size();
        if (count == 0) return;
        // Top and chosen row move together, so the choice keeps its place on the screen until an
        // end is reached. With 40 rows, top 0 and row 5 become 17 and 22, then 23 and 39, the top
        // being limited by keep_in_view().
        if (forward) {
            page_.top += PAGE;
            page_.selected = std::min(page_.selected + PAGE, count - 1);
        } else {
            // The comparisons come before the subtractions because size_t would wrap below zero.
            page_.top = page_.top > PAGE ? page_.top - PAGE : 0;
            page_.selected = page_.selected > PAGE ? page_.selected - PAGE : 0;
        }
        keep_in_view();
    }

    void take_extended(uint8_t scan, bool& quit) {
        const size_t count = page_.rows.size();
        switch (scan) {
        case SCAN_UP:
            if (page_.selected > 0) move_to(page_.selected - 1);
            break;
        case SCAN_DOWN:
            if (page_.selected + 1 < count) move_to(page_.selected + 1);
            break;
        case SCAN_PAGE_UP:
            turn_page(false);
            break;
        case SCAN_PAGE_DOWN:
            turn_page(true);
            break;
        case SCAN_HOME:
            move_to(0);
            break;
        case SCAN_END:
            // On an empty page count - 1 would wrap; Home needs no such test, since keep_in_view()
            // resets both positions to 0.
            if (count > 0) move_to(count - 1);
            break;
        case SCAN_F10:
            quit = true;
            break;
        default:
            break;
        }
    }

    // The next row after the chosen one whose name begins with `typed`,
    // without regard to case, round to the start.
    void jump_to(uint8_t typed) {
        const size_t count = page_.rows.size();
        // Counting up to `count` tries the chosen row itself last: from row 3 of 5 the order is 4,
        // 0, 1, 2, 3. With no rows the loop does not run, so there is no remainder by zero.
        for (size_t step = 1; step <= count; ++step) {
            const size_t i = (page_.selected + step) % count;
            const std::string& name = page_.rows[i].name;
            if (!name.empty() && folded(static_cast<unsigned char>(name[0])) == folded(typed)) {
                move_to(i);
                return;
            }
        }
    }

    bool take_press(int row) {
        bool opened = false;
        // The two scroll lines react just when draw_chooser() shows their text, by the same
        // conditions.
        if (row == CHOOSER_ABOVE_ROW && page_.top > 0) {
            turn_page(false);
        } else if (row == CHOOSER_BELOW_ROW && page_.top + PAGE < page_.rows.size()) {
            turn_page(true);
        } else if (row >= CHOOSER_FIRST_LIST_ROW && row < CHOOSER_BELOW_ROW) {
            const size_t index = page_.top + static_cast<size_t>(row - CHOOSER_FIRST_LIST_ROW);
            if (index < page_.rows.size()) {
                if (index == page_.selected)
                    opened = open_selected();
                else
                    move_to(index);
            }
        }
        // The release belongs to this press: it must not reach the next
        // screen as a click of its own.
        if (opened) wait_pointer_release(s_);
        return opened;
    }

    void go_up() {
        if (!has_parent()) return;
        // The name is taken before enter() replaces folder_, and makes the folder just left the
        // chosen row in its parent.
        const std::string came_from = folder_.filename().string();
        enter(folder_.parent_path(), came_from);
    }

    bool open_selected() {
        if (page_.selected >= page_.rows.size()) return false;
        // A copy, because go_up() and enter() rebuild the rows that a reference would point into.
        const FolderEntry entry = page_.rows[page_.selected];
        if (entry.name == "..") {
            go_up();
            return false;
        }
        const fs::path chosen = folder_ / entry.name;
        if (entry.folder) {
            enter(chosen, "");
            return false;
        }
        const std::string before = s_.image.path();
        s_.image.set_path(path_to_open(chosen));
        if (s_.image.load()) {
            set_program_title(s_.pc, s_.image.path().c_str());
            return true;
        }
        // The message is made while the image still has the chosen path; only then is the earlier
        // path restored, so a failed open does not leave the image named after the file.
        const std::string message = load_failure_message(s_.image, "");
        s_.image.set_path(before);
        notify(s_, message.c_str());
        return false;
    }

    EditSession& s_;
    fs::path folder_;
    ChooserPage page_;
};

}  // namespace

bool choose_snapshot(EditSession& s, const std::string& folder, const std::string& select) {
    std::error_code error;
    // An absolute start lets go_up() climb to the root one component at a time. If it cannot be
    // formed, the chooser starts at the root.
    fs::path start = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), error);
    if (error) start = fs::path("/");
    Chooser chooser(s);
    chooser.enter(start, select);
    for (;;) {
        chooser.draw();
        bool quit = false;
        if (chooser.take(next_input(s), quit)) return true;
        if (quit) return false;
    }
}
