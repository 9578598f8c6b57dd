/*
 * Checks the conversions between the PC's character codes, Unicode and UTF-8. The tests go from
 * code to character, make sure the table is unambiguous, and then go back from character to code,
 * which works only for characters that can be typed. The UTF-8 tests encode characters of each
 * length, decode them again and feed the decoder malformed input.
 */
#include "pc/codepage437.h"

#include <gtest/gtest.h>

#include <set>

TEST(CodePage437, MapsTheCodesAPcShows) {
    struct Case {
        uint8_t code;
        char32_t unicode;
    };
    // Some codes have look-alikes in Unicode, and these rows fix the choice: 0xE1 is the German
    // sharp s, not Greek beta, and 0xE6 is the micro sign, not Greek mu.
    const Case cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x07, U'\u2022'},
        {0x0D, U'\u266A'}, {0x10, U'\u25BA'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'},
        {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'},
        {0x80, U'\u00C7'}, {0x82, U'\u00E9'}, {0x9E, U'\u20A7'}, {0xA9, U'\u2310'},
        {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
        {0xDB, U'\u2588'}, {0xDF, U'\u2580'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'},
        {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437_to_unicode(c.code), c.unicode) << "code " << int(c.code);
    }
}

TEST(CodePage437, EveryCodeBut0x00HasItsOwnCharacter) {
    // 0x00 shows as a blank like 0x20; every other code must be told apart,
    // or a text dump would hide a difference on the screen.
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) {
        EXPECT_TRUE(seen.insert(CP437_UNICODE[code]).second) << "code " << code;
    }
}

// The round trip can demand the same code back because no two codes in this range share a
// character. A space must give 0x20, though 0x00 maps to a space too.
TEST(CodePage437, TypedCharactersFindTheirCodes) {
    for (int code = 0x20; code <= 0xFF; ++code) {
        if (code == 0x7F) continue;
        uint8_t found = 0;
        ASSERT_TRUE(unicode_to_cp437(CP437_UNICODE[code], found)) << "code " << code;
        EXPECT_EQ(found, code);
    }
}

TEST(CodePage437, ControlSymbolsAndForeignCharactersHaveNoTypedCode) {
    // The symbols of 0x01-0x1F and 0x7F would type control characters.
    for (char32_t character : {U'\u263A', U'\u2190', U'\u2302', U'\u20AC', U'\u4E2D', U'\0'}) {
        // A marker value: a failed lookup must return false and also leave the caller's variable
        // as it was.
        uint8_t found = 0x55;
        EXPECT_FALSE(unicode_to_cp437(character, found)) << uint32_t(character);
        EXPECT_EQ(found, 0x55);
    }
}

TEST(Utf8, EncodesEachLength) {
    struct Case {
        char32_t character;
        std::string bytes;
    };
    // The rows include both sides of a length change: U+07FF is the last character of two bytes
    // and U+0800 the first of three. For U+00C7 the upper bits 00011 go into 0xC3 and the lower
    // six, 000111, into 0x87. What cannot be encoded becomes U+FFFD, the bytes EF BF BD.
    const Case cases[] = {
        {U'A', "A"},
        {U'\u00C7', "\xC3\x87"},
        {U'\u07FF', "\xDF\xBF"},
        {U'\u0800', "\xE0\xA0\x80"},
        {U'\u263A', "\xE2\x98\xBA"},
        {U'\U0001F600', "\xF0\x9F\x98\x80"},
        {char32_t(0xD800), "\xEF\xBF\xBD"},    // a surrogate is no character
        {char32_t(0x110000), "\xEF\xBF\xBD"},  // beyond Unicode
    };
    for (const Case& c : cases) {
        std::string text;
        append_utf8(text, c.character);
        EXPECT_EQ(text, c.bytes) << uint32_t(c.character);
    }
}

TEST(Utf8, DecodesWhatItEncodesAndRejectsMalformedSequences) {
    for (char32_t character : {U'A', U'\u00E9', U'\u2588', U'\U0001F600'}) {
        std::string text;
        append_utf8(text, character);
        char32_t decoded = 0;
        // The decoder returns how many bytes it used, 3 for U+2588 for instance, so a caller can
        // add it to its position.
        EXPECT_EQ(decode_utf8(text.data(), text.size(), 0, decoded), text.size());
        EXPECT_EQ(decoded, character);
    }
    const std::string bad[] = {
        "\x80",          // continuation byte first
        "\xC3",          // cut short
        "\xE2\x98",      // cut short
        "\xC3\x41",      // not a continuation
        "\xC0\x80",      // overlong NUL
        "\xED\xA0\x80",  // a surrogate
        "\xF8\x88\x80\x80\x80",
    };
    for (const std::string& text : bad) {
        char32_t decoded = 0;
        // Zero means nothing was decoded, so a loop that only adds the result to its position
        // would stand still here. The last row fails because 0xF8 would lead a five-byte sequence,
        // which UTF-8 does not have.
        EXPECT_EQ(decode_utf8(text.data(), text.size(), 0, decoded), 0u) << text;
    }
    char32_t decoded = 0;
    EXPECT_EQ(decode_utf8("ab", 2, 2, decoded), 0u);  // nothing left to read
}
