// The mouse pointer through the mouse driver, in logical coordinates.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

int16_t probe_mouse(EditSession& s);
void show_pointer(EditSession& s);
void hide_pointer(EditSession& s);
int16_t read_pointer(EditSession& s);
void wait_pointer_release(EditSession& s);

// A driver coordinate turned into logical units by a scale word.
uint16_t scale_pointer_coordinate(uint16_t value, int16_t scale);
