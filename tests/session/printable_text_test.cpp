/*
 * Checks how arbitrary bytes become text fit to show: control bytes and malformed UTF-8 turn into
 * \x escapes, a backslash is doubled, and a length limit never splits a character.
 */
#include "session/printable_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableText, ControlBytesAndBadUtf8AreEscapedTextStays) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    // The string with a zero byte needs its explicit length, or it would end at "a".
    const Case cases[] = {
        {"plain F11", "plain F11"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {"\x7f", "\\x7f"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // é and € stay
        {"\xC2\x9B"
         "31m",
         "\\xc2\\x9b31m"},                    // C1 CSI as UTF-8
        {"\xFF\xC3", "\\xff\\xc3"},           // not UTF-8, truncated
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"\xC0\xAF", "\\xc0\\xaf"},           // overlong
        {"back\\slash", "back\\\\slash"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable_text(c.bytes), c.shown) << c.shown;
}

// The limit counts input bytes, not shown ones: two escape bytes fit a limit of 2 yet print as
// eight characters.
TEST(PrintableText, CutsAtACharacterBoundary) {
    EXPECT_EQ(printable_text("abcdef", 4), "abcd...");
    EXPECT_EQ(printable_text("abcd", 4), "abcd");
    EXPECT_EQ(printable_text("ab\xE2\x82\xAC", 4), "ab...");  // never half of the €
    EXPECT_EQ(printable_text("\x1b\x1b\x1b", 2), "\\x1b\\x1b...");
}

}  // namespace
