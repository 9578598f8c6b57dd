/*
 * Checks how written key names become the bytes a DOS console read would deliver, with one table
 * of accepted names and one of refused names. Accepted names pass through a helper that folds a
 * refusal or a break stroke into an empty vector, so a single comparison covers success, length
 * and content. Ctrl+Break has a test of its own, because its result is a flag and no bytes.
 */
#include "hosts/headless/key_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> console_bytes(const std::string& name) {
    KeyStroke stroke;
    if (!key_stroke_for_name(name, stroke) || stroke.is_break) return {};
    return std::vector<uint8_t>(stroke.bytes, stroke.bytes + stroke.count);
}

}  // namespace

TEST(KeyNames, DeliverTheDosConsoleBytes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Keys without a character give 0 and then their scan code. CTRL with a letter gives the
    // letter's place in the alphabet: W is the 23rd, so 23. Names match in any case, but a lone
    // character keeps its own, so y and Y differ.
    const Case cases[] = {
        {"ESC", {27}},
        {"ENTER", {13}},
        {"SPACE", {32}},
        {"TAB", {9}},
        {"BACKSPACE", {8}},
        {"F1", {0, 0x3B}},
        {"F2", {0, 0x3C}},
        {"F3", {0, 0x3D}},
        {"F4", {0, 0x3E}},
        {"F5", {0, 0x3F}},
        {"F6", {0, 0x40}},
        {"F7", {0, 0x41}},
        {"F8", {0, 0x42}},
        {"F9", {0, 0x43}},
        {"F10", {0, 0x44}},
        {"HOME", {0, 0x47}},
        {"UP", {0, 0x48}},
        {"PGUP", {0, 0x49}},
        {"LEFT", {0, 0x4B}},
        {"RIGHT", {0, 0x4D}},
        {"END", {0, 0x4F}},
        {"DOWN", {0, 0x50}},
        {"PGDN", {0, 0x51}},
        {"INS", {0, 0x52}},
        {"DEL", {0, 0x53}},
        {"CTRL+A", {1}},
        {"CTRL+C", {3}},
        {"CTRL+M", {13}},
        {"CTRL+Z", {26}},
        {"ctrl+w", {23}},
        {"Ctrl+q", {17}},
        {"esc", {27}},
        {"f10", {0, 0x44}},
        {"PgDn", {0, 0x51}},
        {"y", {'y'}},
        {"Y", {'Y'}},
        {"+", {'+'}},
        {"*", {'*'}},
        {"?", {'?'}},
        {"0", {'0'}},
        {"#", {'#'}},
        {"~", {'~'}},
        {"\xC3\xA9", {0x82}},      // é
        {"\xE2\x96\x88", {0xDB}},  // █
    };
    for (const Case& c : cases) EXPECT_EQ(console_bytes(c.name), c.bytes) << c.name;
}

TEST(KeyNames, CtrlBreakIsSignalledNotTyped) {
    for (const char* name : {"CTRL+BREAK", "ctrl+break"}) {
        KeyStroke stroke;
        ASSERT_TRUE(key_stroke_for_name(name, stroke)) << name;
        EXPECT_TRUE(stroke.is_break);
        EXPECT_EQ(stroke.count, 0);
    }
}

TEST(KeyNames, UnknownNamesAreRefused) {
    // Several are near misses: F1O ends in the letter O, and \xC3 is a UTF-8 lead byte with
    // nothing after it.
    const char* names[] = {
        "",
        "F0",
        "F11",
        "F1O",
        "CTRL+",
        "CTRL+1",
        "CTRL+AB",
        "CTRL+@",
        "CTRL-A",
        "ALT+X",
        "ENTERX",
        "ab",
        "\xC3",
        " ",
        "\x7F",
        "\x1B",
        "\xE2\x98\xBA" /* ☺: no typed code */,
        "\xC2\xA0" /* no-break space */,
    };
    for (const char* name : names) {
        KeyStroke stroke;
        EXPECT_FALSE(key_stroke_for_name(name, stroke)) << "\"" << name << "\"";
    }
}
