// Console keys through DOS, and their translation into command codes.
#pragma once
#include <cstdint>

#include "input/key_codes.h"
#include "session/edit_session.h"

uint8_t read_console_char(EditSession& s);
int16_t console_char_ready(EditSession& s);
KeyCode translate_key(EditSession& s);
