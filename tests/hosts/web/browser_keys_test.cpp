// The browser's key events into console bytes: its key names map onto the
// PC keyboard, the physical key stands in where the name is another
// script's letter or a shifted symbol, and typed text comes from the name
// only when the press does not speak for itself.
#include "hosts/web/browser_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct BrowserCase {
    const char* key;
    const char* code;
    uint32_t modifiers;
    std::vector<uint8_t> bytes;  // console bytes of the press, then its text
};

std::vector<uint8_t> delivered(const BrowserKeyResult& result) {
    std::vector<uint8_t> out(result.press.bytes, result.press.bytes + result.press.count);
    out.insert(out.end(), result.text, result.text + result.text_count);
    return out;
}

constexpr uint32_t NONE = 0;
constexpr uint32_t CTRL = BROWSER_CTRL;
constexpr uint32_t SHIFT = BROWSER_SHIFT;
constexpr uint32_t ALT = BROWSER_LEFT_ALT;

TEST(BrowserKeys, KeyEventsBecomeTheBytesOfAPcKeyboard) {
    const BrowserCase cases[] = {
        {"F2", "F2", NONE, {0, 0x3C}},
        {"F5", "F5", NONE, {0, 0x3F}},
        {"F10", "F10", SHIFT, {0, 0x5D}},
        {"ArrowUp", "ArrowUp", NONE, {0, 0x48}},
        {"PageDown", "PageDown", NONE, {0, 0x51}},
        {"Delete", "Delete", NONE, {0, 0x53}},
        // The keypad arrives with Num Lock applied: a cursor key or a digit.
        {"Home", "Numpad7", NONE, {0, 0x47}},
        {"7", "Numpad7", NONE, {'7'}},
        {"Enter", "NumpadEnter", NONE, {13}},
        {"Enter", "Enter", CTRL, {10}},
        {"Escape", "Escape", NONE, {27}},
        {"Backspace", "Backspace", NONE, {8}},
        {"Tab", "Tab", SHIFT, {0, 0x0F}},
        // Ctrl+letter by the letter's name, also when Shift made it capital;
        // by the physical key when the layout's letter is of another script.
        {"u", "KeyU", CTRL, {21}},
        {"Y", "KeyY", CTRL | SHIFT, {25}},
        {"\xD0\xB3", "KeyU", CTRL, {21}},
        // On a French layout the key named "a" is where Q is: the name wins.
        {"a", "KeyQ", CTRL, {1}},
        {"^", "Digit6", CTRL | SHIFT, {30}},
        {"q", "KeyQ", ALT, {0, 0x10}},
        {"1", "Digit1", ALT, {0, 0x78}},
        // Typed characters, as code page 437.
        {"y", "KeyY", NONE, {'y'}},
        {"+", "Equal", SHIFT, {'+'}},
        {" ", "Space", NONE, {' '}},
        {"\xC3\xA9", "Digit2", NONE, {0x82}},
        // AltGr types; Ctrl or the left Alt with a key that means nothing
        // to the PC types nothing.
        {"@", "KeyQ", BROWSER_ALT_GRAPH | BROWSER_RIGHT_ALT, {'@'}},
        {"1", "Digit1", CTRL, {}},
        // Keys with no console meaning, and names that are not characters.
        {"Shift", "ShiftLeft", SHIFT, {}},
        {"F11", "F11", NONE, {}},
        {"Dead", "BracketLeft", NONE, {}},
        {"Unidentified", "", NONE, {}},
        {"\xE2\x82\xAC", "KeyE", NONE, {}},
    };
    for (const BrowserCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.code);
        EXPECT_EQ(delivered(translate_browser_key(c.key, c.code, c.modifiers)), c.bytes);
    }
}

TEST(BrowserKeys, TheBreakAndTheFullScreenKey) {
    EXPECT_EQ(translate_browser_key("Cancel", "Pause", CTRL).press.effect, KeyEffect::BREAK);
    EXPECT_EQ(translate_browser_key("Pause", "Pause", CTRL).press.effect, KeyEffect::BREAK);
    EXPECT_EQ(translate_browser_key("Pause", "Pause", NONE).press.effect, KeyEffect::NOTHING);
    const BrowserKeyResult full = translate_browser_key("Enter", "Enter", ALT);
    EXPECT_EQ(full.press.effect, KeyEffect::TOGGLE_FULL_SCREEN);
    EXPECT_EQ(full.text_count, 0);
}

}  // namespace
