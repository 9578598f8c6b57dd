// Console keys through DOS, translated into command codes. Extended keys
// arrive as a zero byte and then the keyboard scan code.
#include "input/keyboard.h"

#include "pc/interrupts.h"

namespace {

constexpr uint8_t CARRIAGE_RETURN = 13;
constexpr uint8_t LINE_FEED = 10;
constexpr uint8_t KEYBOARD_E0 = 0xE0;  // would widen to KEY_MOUSE

struct ExtendedKey {
    uint8_t scan_code;
    KeyCode code;
};

// The extended keys the editor knows; every other one gives 0.
constexpr ExtendedKey EXTENDED_KEYS[] = {
    {0x3B, KEY_HELP},       // F1
    {0x3C, KEY_SAVE},       // F2
    {0x3E, KEY_REVERT},     // F4
    {0x3F, KEY_PLAY_TEST},  // F5
    {0x44, KEY_ESC},        // F10
    {0x48, KEY_UP},         // Up arrow
    {0x49, KEY_PAGE_UP},    // Page Up
    {0x4B, KEY_LEFT},       // Left arrow
    {0x4D, KEY_RIGHT},      // Right arrow
    {0x50, KEY_DOWN},       // Down arrow
    {0x51, KEY_PAGE_DOWN},  // Page Down
};

}  // namespace

uint8_t read_console_char(EditSession& s) {
    Registers regs;
    regs.ax.set_h(0x08);
    raise_interrupt(s.pc, INT_DOS, regs);
    const uint8_t c = regs.ax.l();
    return c == CARRIAGE_RETURN ? LINE_FEED : c;
}

int16_t console_char_ready(EditSession& s) {
    Registers regs;
    regs.ax.set_h(0x0B);
    raise_interrupt(s.pc, INT_DOS, regs);
    return regs.ax.l() != 0 ? 1 : 0;
}

KeyCode translate_key(EditSession& s) {
    const uint8_t c = read_console_char(s);
    // A typed 0xE0 would read as a mouse click; it stands for no command.
    if (c == KEYBOARD_E0) return 0;
    if (c != 0) return static_cast<KeyCode>(static_cast<int8_t>(c));
    const uint8_t scan = read_console_char(s);
    for (const ExtendedKey& key : EXTENDED_KEYS)
        if (key.scan_code == scan) return key.code;
    return 0;
}
