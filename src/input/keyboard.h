// Console keys through DOS, and their translation into command codes.
#pragma once
#include <cstdint>
#include "input/key_codes.h"

uint8_t read_console_char();
int16_t console_char_ready();
KeyCode translate_key();
