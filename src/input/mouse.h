// The mouse pointer through the mouse driver, in logical coordinates.
#pragma once
#include <cstdint>

struct PointerState {
    int16_t buttons;
    int16_t x;
    int16_t y;
};

extern PointerState last_click;
extern int16_t have_mouse;
// Set by every read that finds no button held; the command loop clears it
// to tell one drag stroke from the next.
extern int16_t pointer_released;

int16_t probe_mouse();
void show_pointer();
void hide_pointer();
int16_t read_pointer();
void wait_pointer_release();

// A driver coordinate turned into logical units by a scale word.
uint16_t scale_pointer_coordinate(uint16_t value, int16_t scale);
