// What the editor points at and shows: the current level, cell type and
// cursor, how many cell types are offered, whether the image differs from
// the file, the display mode, the marked corner and the clipboard, and the
// small state of the screens (the pointer, the tile and title editors).
// Plain data: the commands and screens that change it take the session.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "image/map_blocks.h"

enum DisplayModeValue : uint8_t {
    MODE_VGA = 0,
    MODE_CGA = 1,
    MODE_MDA = 2,
    MODE_AUTO = 3,
};

// A button state and position in logical coordinates (320 x 200, or
// character cells on the monochrome screen).
struct PointerState {
    int16_t buttons;
    int16_t x;
    int16_t y;
};

struct EditorState {
    int16_t level = 0;
    int16_t cell_type = 0;
    int16_t cell_type_count = 0;
    int16_t cursor_row = 0;
    int16_t cursor_col = 0;
    // Non-zero while the image may differ from the file.
    int16_t changed = 0;
    uint8_t display_mode = MODE_AUTO;

    // The marked corner of the map screen; while one is set, the rectangle
    // from it to the cursor is shown with the cursor highlight.
    bool mark_set = false;
    int16_t mark_row = 0;
    int16_t mark_col = 0;
    // Copied cells; they outlive level switches, reverts and undo.
    bool clipboard_filled = false;
    CellBlock clipboard;
};

// The screen around the map: the copy of the whole framebuffer that
// dialogs save and restore, the driver-to-logical pointer scales and the
// status line's text.
struct ScreenState {
    struct Free {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    // Allocated once, when a mode is first entered.
    std::unique_ptr<uint8_t, Free> save_buffer;
    uint32_t save_buffer_size = 0;  // bytes behind save_buffer
    // The heap allocation behind the buffer; a test may make it fail.
    void* (*allocate)(uint32_t bytes) = [](uint32_t bytes) { return std::malloc(bytes); };
    int16_t pointer_scale_x = 1;
    int16_t pointer_scale_y = 1;
    char status_line_text[41] = {};
};

// What the input probes found, and the pointer as last read.
struct InputState {
    PointerState last_click = {0, 0, 0};
    int16_t have_mouse = 0;
    // Set by every read that finds no button held; the command loop clears
    // it to tell one drag stroke from the next.
    int16_t pointer_released = 1;
    int16_t have_idle_service = 0;
};

struct TileEditorState {
    int16_t row = 0;
    int16_t column = 0;
    // The bitmap's address, fixed when the editor is entered.
    bool fixed = false;
    uint16_t fixed_address = 0;
};

struct TitleEditorState {
    int16_t row = 0;
    int16_t column = 0;
};

// Where one step of the history ends (one command, a whole drag stroke).
struct UndoState {
    // Whether `changed` was set when the command began.
    int16_t changed_before = 0;
    // Whether the command has undone or redone a step.
    bool replayed_in_command = false;
};
