/*
 * Gives the editor's position, cell type and change flag their single process-wide storage, all
 * starting at zero.
 */
#include "shell/editor_state.h"

int16_t level = 0;
int16_t cell_type = 0;
int16_t cell_type_count = 0;
int16_t cursor_row = 0;
int16_t cursor_col = 0;
int16_t changed = 0;
