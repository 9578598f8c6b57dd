// Teleport displacement mode: arrows from every teleport cell, the reference
// arrow's target moved by keys and mouse.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

// Returns 1 when the displacement left in the image differs from the one at entry or at the last
// F2, else 0.
int edit_displacement(EditSession& s);
// Without a teleport cell *ref_row and *ref_column come back as -1. *sign is written only when the
// reference arrow is drawn, so the caller sets it beforehand.
void draw_teleport_arrows(EditSession& s, int16_t displacement, int16_t* ref_row,
                          int16_t* ref_column, int16_t* sign);
void shift_displacement(EditSession& s, int16_t ref, int16_t* displacement, int16_t sign,
                        int16_t dy, int16_t dx);
void draw_displacement_status(EditSession& s, int16_t displacement, int16_t ref);
void draw_arrow(EditSession& s, int from_row, int from_column, int to_row, int to_column,
                int highlight);
void draw_arrow_vga(EditSession& s, int from_row, int from_column, int to_row, int to_column,
                    int highlight);
void draw_arrow_cga(EditSession& s, int from_row, int from_column, int to_row, int to_column,
                    int highlight);
void draw_arrow_mda(EditSession& s, int from_row, int from_column, int to_row, int to_column,
                    int highlight);
