// Code page 437, the character set of the PC's text modes and font, mapped
// to Unicode for the hosts that show text on today's systems: the headless
// host's text dumps and the terminal host.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The Unicode character a PC shows for each code: 0x00 as a space, 0x01-0x1F
// and 0x7F as their graphic symbols (as the adapter draws them, not as
// control characters), 0xFF as a no-break space.
extern const char32_t CP437_UNICODE[256];

inline char32_t cp437_to_unicode(uint8_t code) {
    return CP437_UNICODE[code];
}

// The code that shows `character`, for keyboard text. Only codes 0x20-0x7E
// and 0x80-0xFF are offered: the symbols of 0x01-0x1F and 0x7F share their
// codes with control characters, which typed text must not produce.
// Returns false when the character has no such place in the code page.
bool unicode_to_cp437(char32_t character, uint8_t& code);

// UTF-8 of one Unicode scalar value into out[0..3]; returns the number of
// bytes written (1-4). A surrogate or a value above U+10FFFF is written as
// U+FFFD, the replacement character.
int encode_utf8(char32_t character, char out[4]);
void append_utf8(std::string& text, char32_t character);

// Decodes one UTF-8 sequence from text[at...]; sets `character` and returns
// its length in bytes, or returns 0 for a malformed, overlong or truncated
// sequence (never reading past `length`).
size_t decode_utf8(const char* text, size_t length, size_t at, char32_t& character);
