/*
 * Turns outside text into one code page 437 byte for each character drawn, so that the result's
 * size is its width in columns; the second form relies on this to cut it.
 */
#include "display/code_page_text.h"

#include <cstdint>

#include "pc/codepage437.h"
#include "session/printable_text.h"

std::string code_page_text(std::string_view bytes) {
    const std::string escaped = printable_text(bytes);
    std::string shown;
    size_t at = 0;
    while (at < escaped.size()) {
        char32_t character = 0;
        const size_t used = decode_utf8(escaped.data(), escaped.size(), at, character);
        uint8_t code = '?';
        // Undecodable input becomes '?' and moves on one byte, so the loop always ends.
        if (used == 0 || !unicode_to_cp437(character, code)) code = '?';
        shown.push_back(static_cast<char>(code));
        at += used == 0 ? 1 : used;
    }
    return shown;
}

std::string code_page_text(std::string_view bytes, size_t columns) {
    std::string shown = code_page_text(bytes);
    if (shown.size() <= columns) return shown;
    constexpr std::string_view GAP = "...";
    if (columns <= GAP.size()) return shown.substr(0, columns);
    const size_t kept = columns - GAP.size();
    // For 38 columns, 35 are kept: 24 from the start and 11 from the end.
    const size_t tail = kept / 3;
    return shown.substr(0, kept - tail) + std::string(GAP) + shown.substr(shown.size() - tail);
}
