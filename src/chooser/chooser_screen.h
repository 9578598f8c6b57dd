// The snapshot chooser's screen, in the dialogs' style: one box over the
// whole screen (black frame, white inside; a double-line frame on the
// monochrome screen) with the title, the folder, the list with the chosen
// row in reverse, a status line and the keys. The monochrome screen gives
// names its 80 columns.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "chooser/folder_listing.h"
#include "session/edit_session.h"

// Character rows of the screen.
inline constexpr int CHOOSER_TITLE_ROW = 1;
inline constexpr int CHOOSER_FOLDER_ROW = 2;
inline constexpr int CHOOSER_ABOVE_ROW = 3;  // "more above" when scrolled
inline constexpr int CHOOSER_FIRST_LIST_ROW = 4;
inline constexpr int CHOOSER_LIST_ROWS = 17;
inline constexpr int CHOOSER_BELOW_ROW = CHOOSER_FIRST_LIST_ROW + CHOOSER_LIST_ROWS;  // 21
inline constexpr int CHOOSER_STATUS_ROW = 22;
inline constexpr int CHOOSER_KEYS_ROW = 23;

inline constexpr char CHOOSER_TITLE[] = "Open a snapshot";
inline constexpr char CHOOSER_KEYS[] = "Enter open  Backspace up  ESC quit";

struct ChooserPage {
    std::string folder;             // the folder's path, as the system has it
    std::vector<FolderEntry> rows;  // ".." first when the folder has a parent
    size_t selected = 0;
    size_t top = 0;  // the first row in view
    std::string status;
};

// Characters a row of the box holds inside its frame: 38, or 78 on the
// monochrome screen.
size_t chooser_columns(const EditSession& s);

// The whole screen for `page`, in the display mode in force.
void draw_chooser(EditSession& s, const ChooserPage& page);
