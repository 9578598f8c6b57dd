/*
 * Turns a byte string into a quoted JSON string, decoding one UTF-8 character at a time and
 * copying through those that need no escape.
 */
#include "exchange/json_text.h"

#include <cstdio>

#include "pc/codepage437.h"

std::string json_string(const std::string& text) {
    std::string out = "\"";
    size_t at = 0;
    while (at < text.size()) {
        char32_t character = 0;
        const size_t length = decode_utf8(text.data(), text.size(), at, character);
        if (length == 0) {
            out += "\\ufffd";
            // Moves on by a single byte, since the one after it may start a valid character.
            ++at;
            continue;
        }
        if (character == '"' || character == '\\') {
            out += '\\';
            out += static_cast<char>(character);
        } else if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) {
            // Six characters and the terminator fit, as the escaped codes end at 0x9F.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(character));
            out += escape;
        } else {
            out.append(text, at, length);
        }
        at += length;
    }
    return out + "\"";
}
