// What the editor points at: the current level, cell type and cursor, how
// many cell types are offered, and whether the image may differ from the file.
#pragma once
#include <cstdint>

extern int16_t level;
extern int16_t cell_type;
extern int16_t cell_type_count;
extern int16_t cursor_row;
extern int16_t cursor_col;
extern int16_t changed;
