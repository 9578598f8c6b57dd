/*
 * Feeds raw console bytes to the key translation and checks the codes that come out, then checks
 * that asking whether a key is ready leaves it to be read. An extended key is a 0 byte followed by
 * a scan code.
 */
#include <gtest/gtest.h>

#include "input/keyboard.h"
#include "support/test_editor.h"

namespace {

// A new editor for each call keeps bytes left unread by one case from reaching the next.
KeyCode key_for(std::initializer_list<uint8_t> bytes) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    queue_bytes(s, bytes);
    return translate_key(s);
}

TEST(Keyboard, ExtendedKeysTranslateLikeTheirControlKeys) {
    struct Case {
        uint8_t scan;
        KeyCode code;
        uint8_t same_as;
    };
    const Case cases[] = {
        {0x3B, KEY_HELP, '?'}, {0x3C, KEY_SAVE, 23}, {0x3E, KEY_REVERT, 26}, {0x44, KEY_ESC, 27},
        {0x48, KEY_UP, 5},     {0x4B, KEY_LEFT, 19}, {0x4D, KEY_RIGHT, 4},   {0x50, KEY_DOWN, 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_for({0, c.scan}), c.code) << int(c.scan);
        EXPECT_EQ(key_for({c.same_as}), c.code) << int(c.same_as);
    }
    // F5, PgUp and PgDn have codes of their own.
    EXPECT_EQ(key_for({0, 0x3F}), KEY_PLAY_TEST);
    EXPECT_EQ(key_for({0, 0x49}), KEY_PAGE_UP);
    EXPECT_EQ(key_for({0, 0x51}), KEY_PAGE_DOWN);
    // F3, F6-F9, Home, End, Ins, Del and Alt combinations mean nothing.
    for (uint8_t scan : {0x3D, 0x43, 0x47, 0x4F, 0x52, 0x53, 0x1E})
        EXPECT_EQ(key_for({0, scan}), 0) << int(scan);
}

TEST(Keyboard, CharactersWidenAsSignedBytes) {
    EXPECT_EQ(key_for({13}), KEY_ENTER);  // Enter arrives as line feed
    EXPECT_EQ(key_for({10}), KEY_ENTER);
    EXPECT_EQ(key_for({'p'}), 'p');
    // A byte of 0x80 or more has 256 taken off: 0x80 gives 128 - 256 = -128. By that rule 0xE0
    // would be -32, but it translates to 0, as keys without a meaning do.
    EXPECT_EQ(key_for({0x80}), -128);
    EXPECT_EQ(key_for({0xFF}), -1);
    EXPECT_EQ(key_for({0xE0}), 0);  // never mistaken for a mouse click
}

TEST(Keyboard, ReadyReportsWithoutConsuming) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    EXPECT_EQ(console_char_ready(s), 0);
    queue_bytes(s, {'k'});
    EXPECT_EQ(console_char_ready(s), 1);
    EXPECT_EQ(read_console_char(s), 'k');
}

}  // namespace
