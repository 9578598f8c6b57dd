/*
 * Walks the input one UTF-8 character at a time, copying or escaping each whole.
 */
#include "session/printable_text.h"

#include <cstdint>
#include <cstdio>

#include "pc/codepage437.h"

namespace {

void append_escaped(std::string& text, uint8_t byte) {
    // Holds the backslash, the x, two digits and the closing NUL.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    text += escaped;
}

bool is_control(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

}  // namespace

std::string printable_text(std::string_view bytes, size_t max_bytes) {
    std::string text;
    size_t at = 0;
    while (at < bytes.size()) {
        char32_t character = 0;
        const size_t length = decode_utf8(bytes.data(), bytes.size(), at, character);
        // An invalid byte is taken alone, so the loop still advances.
        const size_t taken = length == 0 ? 1 : length;
        // The limit counts input bytes, not the longer escaped output.
        if (at + taken > max_bytes) break;
        if (length == 0 || is_control(character)) {
            // A two-byte control is escaped bytewise: U+0085 becomes \xc2\x85.
            for (size_t i = 0; i < taken; ++i)
                append_escaped(text, static_cast<uint8_t>(bytes[at + i]));
        } else if (character == '\\') {
            text += "\\\\";
        } else {
            text.append(bytes.substr(at, length));
        }
        at += taken;
    }
    if (at < bytes.size()) text += "...";
    return text;
}
