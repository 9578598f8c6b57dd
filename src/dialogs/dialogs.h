// Centred message boxes, notices, yes/no questions and the help screen.
#pragma once
#include <cstdint>

extern const char HELP_TEXT[];
extern const char HELP_TEXT_MORE[];

void message_box(const char* message);
void show_help();
void notify(const char* message);
int confirm(const char* question);
int ask_yes_no(const char* question);
// The question as given (lines of at most 38 characters, its own "(Y/N)?"),
// answered with Y or N; ESC answers N.
int ask_yes_no_or_escape(const char* question);

// Reads the key that closes a notice or a help page, both bytes of a
// function or cursor key; returns its first byte.
uint8_t read_dismiss_key();
