// Window keys into console bytes: the table of key presses, the text input,
// and which presses swallow the text the window system sends with them.
#if MMEDIT_HAVE_WINDOW
#include "hosts/window/console_keys.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_keyboard.h>

#include <string>
#include <vector>

namespace {

struct PressCase {
    const char* name;
    SDL_Keycode key;
    uint16_t modifiers;
    KeyEffect effect;
    std::vector<uint8_t> bytes;
    bool swallow_text;
};

std::vector<uint8_t> bytes_of(const KeyPress& press) {
    return std::vector<uint8_t>(press.bytes, press.bytes + press.count);
}

constexpr uint16_t NONE = KMOD_NONE;
constexpr KeyEffect BYTES = KeyEffect::CONSOLE_BYTES;
constexpr KeyEffect NOTHING = KeyEffect::NOTHING;

TEST(ConsoleKeys, KeyPressesBecomeTheBytesOfAPcKeyboard) {
    const PressCase cases[] = {
        // Extended keys: 0 and the scan code.
        {"F1", SDLK_F1, NONE, BYTES, {0, 0x3B}, true},
        {"F2", SDLK_F2, NONE, BYTES, {0, 0x3C}, true},
        {"F10", SDLK_F10, NONE, BYTES, {0, 0x44}, true},
        {"Home", SDLK_HOME, NONE, BYTES, {0, 0x47}, true},
        {"Up", SDLK_UP, NONE, BYTES, {0, 0x48}, true},
        {"PgUp", SDLK_PAGEUP, NONE, BYTES, {0, 0x49}, true},
        {"Left", SDLK_LEFT, NONE, BYTES, {0, 0x4B}, true},
        {"Right", SDLK_RIGHT, NONE, BYTES, {0, 0x4D}, true},
        {"End", SDLK_END, NONE, BYTES, {0, 0x4F}, true},
        {"Down", SDLK_DOWN, NONE, BYTES, {0, 0x50}, true},
        {"PgDn", SDLK_PAGEDOWN, NONE, BYTES, {0, 0x51}, true},
        {"Ins", SDLK_INSERT, NONE, BYTES, {0, 0x52}, true},
        {"Del", SDLK_DELETE, NONE, BYTES, {0, 0x53}, true},
        // Shifted arrows are the arrows; shifted, Ctrl and Alt function keys
        // have codes of their own, which the editor does not take for F1.
        {"Shift+Up", SDLK_UP, KMOD_LSHIFT, BYTES, {0, 0x48}, true},
        {"Shift+F1", SDLK_F1, KMOD_LSHIFT, BYTES, {0, 0x54}, true},
        {"Ctrl+F1", SDLK_F1, KMOD_LCTRL, BYTES, {0, 0x5E}, true},
        {"Alt+F10", SDLK_F10, KMOD_LALT, BYTES, {0, 0x71}, true},
        {"Ctrl+Left", SDLK_LEFT, KMOD_RCTRL, BYTES, {0, 0x73}, true},
        {"Ctrl+PgUp", SDLK_PAGEUP, KMOD_LCTRL, BYTES, {0, 0x84}, true},
        {"Ctrl+Up gives nothing", SDLK_UP, KMOD_LCTRL, NOTHING, {}, true},
        {"F11 gives nothing", SDLK_F11, NONE, NOTHING, {}, false},
        // The keypad with Num Lock off is the cursor keys; with it on the
        // text input brings the digit.
        {"keypad 8", SDLK_KP_8, NONE, BYTES, {0, 0x48}, true},
        {"keypad point", SDLK_KP_PERIOD, NONE, BYTES, {0, 0x53}, true},
        {"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, NOTHING, {}, false},
        // Control keys.
        {"Enter", SDLK_RETURN, NONE, BYTES, {13}, true},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, BYTES, {13}, true},
        {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, BYTES, {10}, true},
        {"ESC", SDLK_ESCAPE, NONE, BYTES, {27}, true},
        {"Backspace", SDLK_BACKSPACE, NONE, BYTES, {8}, true},
        {"Tab", SDLK_TAB, NONE, BYTES, {9}, true},
        {"Shift+Tab", SDLK_TAB, KMOD_RSHIFT, BYTES, {0, 0x0F}, true},
        // Ctrl+letter, with or without Shift; Ctrl+C is the break character.
        {"Ctrl+A", SDLK_a, KMOD_LCTRL, BYTES, {1}, true},
        {"Ctrl+C", SDLK_c, KMOD_RCTRL, BYTES, {3}, true},
        {"Ctrl+Shift+W", SDLK_w, KMOD_LCTRL | KMOD_LSHIFT, BYTES, {23}, true},
        {"Ctrl+Z", SDLK_z, KMOD_LCTRL, BYTES, {26}, true},
        {"Ctrl+[", SDLK_LEFTBRACKET, KMOD_LCTRL, BYTES, {27}, true},
        {"Ctrl+2", SDLK_2, KMOD_LCTRL, BYTES, {0, 0x03}, true},
        // Alt+letter and Alt+digit: 0 and the key's scan code.
        {"Alt+Q", SDLK_q, KMOD_LALT, BYTES, {0, 0x10}, true},
        {"Alt+M", SDLK_m, KMOD_LALT, BYTES, {0, 0x32}, true},
        {"Alt+1", SDLK_1, KMOD_LALT, BYTES, {0, 0x78}, true},
        {"Alt+0", SDLK_0, KMOD_LALT, BYTES, {0, 0x81}, true},
        // Typing keys leave it to the text input.
        {"a", SDLK_a, NONE, NOTHING, {}, false},
        {"Shift+a", SDLK_a, KMOD_LSHIFT, NOTHING, {}, false},
        {"space", SDLK_SPACE, NONE, NOTHING, {}, false},
        {"Ctrl+1 types nothing", SDLK_1, KMOD_LCTRL, NOTHING, {}, true},
        // AltGr (right Alt, or Ctrl+Alt) types characters: its text passes.
        {"AltGr+q", SDLK_q, KMOD_RALT, NOTHING, {}, false},
        {"Ctrl+Alt+q", SDLK_q, KMOD_LCTRL | KMOD_RALT, NOTHING, {}, false},
        {"Mode+q", SDLK_q, KMOD_MODE, NOTHING, {}, false},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyPress press = translate_key_press(c.key, c.modifiers);
        EXPECT_EQ(press.effect, c.effect);
        EXPECT_EQ(bytes_of(press), c.bytes);
        EXPECT_EQ(press.swallow_text, c.swallow_text);
    }
}

TEST(ConsoleKeys, TheWindowsOwnKeysAndTheBreak) {
    EXPECT_EQ(translate_key_press(SDLK_RETURN, KMOD_LALT).effect, KeyEffect::TOGGLE_FULL_SCREEN);
    EXPECT_EQ(translate_key_press(SDLK_KP_ENTER, KMOD_RALT).effect, KeyEffect::TOGGLE_FULL_SCREEN);
    EXPECT_EQ(translate_key_press(SDLK_PAUSE, KMOD_LCTRL).effect, KeyEffect::BREAK);
    EXPECT_EQ(translate_key_press(SDLK_SCROLLLOCK, KMOD_RCTRL).effect, KeyEffect::BREAK);
    EXPECT_EQ(translate_key_press(SDLK_CANCEL, NONE).effect, KeyEffect::BREAK);
    // Pause alone is not the break.
    EXPECT_EQ(translate_key_press(SDLK_PAUSE, NONE).effect, KeyEffect::NOTHING);
    EXPECT_TRUE(translate_key_press(SDLK_RETURN, KMOD_LALT).swallow_text);
}

std::vector<uint8_t> console_bytes(const std::string& text, size_t capacity = 64) {
    std::vector<uint8_t> out(capacity, 0xEE);
    const size_t count = text_to_console_bytes(text.data(), text.size(), out.data(), capacity);
    EXPECT_LE(count, capacity);
    out.resize(count);
    return out;
}

TEST(ConsoleKeys, TypedTextBecomesCodePage437) {
    EXPECT_EQ(console_bytes("aZ3+?* "), (std::vector<uint8_t>{'a', 'Z', '3', '+', '?', '*', ' '}));
    // é is 0x82, £ 0x9C, ß 0xE1 in code page 437.
    EXPECT_EQ(console_bytes("\xC3\xA9\xC2\xA3\xC3\x9F"), (std::vector<uint8_t>{0x82, 0x9C, 0xE1}));
    // The euro sign has no place; control characters are not typed text.
    EXPECT_EQ(console_bytes("a\xE2\x82\xAC"
                            "b\x01\x7F"
                            "c"),
              (std::vector<uint8_t>{'a', 'b', 'c'}));
    // A malformed or cut-off sequence is dropped and the rest still comes.
    EXPECT_EQ(console_bytes("\xFF"
                            "x\xC3"),
              (std::vector<uint8_t>{'x'}));
    EXPECT_TRUE(console_bytes("").empty());
}

TEST(ConsoleKeys, TypedTextNeverOverrunsItsBuffer) {
    EXPECT_EQ(console_bytes("abcdef", 3), (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_TRUE(console_bytes("abc", 0).empty());
}

}  // namespace
#endif
