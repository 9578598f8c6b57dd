// Centred message boxes, notices, yes/no questions and the help screen.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

void message_box(EditSession& s, const char* message);
void notify(EditSession& s, const char* message);
int confirm(EditSession& s, const char* question);
int ask_yes_no(EditSession& s, const char* question);
// The question as given (lines of at most 38 characters, its own "(Y/N)?"),
// answered with Y or N; ESC answers N.
int ask_yes_no_or_escape(EditSession& s, const char* question);

// Reads the key that closes a notice or a help page, both bytes of a
// function or cursor key; returns its first byte.
uint8_t read_dismiss_key(EditSession& s);
