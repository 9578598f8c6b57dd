// A browser's keyboard event (its `key` and `code` names, its modifier
// flags) turned into the PC keyboard's key and modifiers, and the text the
// event types. The browser has already applied Num Lock and the layout, so
// `key` names the key as the person sees it; `code` (the physical key) is
// the fallback for Ctrl and Alt combinations whose `key` is a character of
// another script or a shifted symbol.
#pragma once
#include <cstdint>
#include <string_view>

#include "hosts/pc_keys.h"

// Modifier bits as the page sends them with each key.
inline constexpr uint32_t BROWSER_SHIFT = 1u << 0;
inline constexpr uint32_t BROWSER_CTRL = 1u << 1;
inline constexpr uint32_t BROWSER_LEFT_ALT = 1u << 2;
inline constexpr uint32_t BROWSER_RIGHT_ALT = 1u << 3;
inline constexpr uint32_t BROWSER_ALT_GRAPH = 1u << 4;

PcKey pc_key_for_browser(std::string_view key, std::string_view code);
PcModifiers pc_modifiers_for_browser(uint32_t bits);

// The console bytes and effect of one keydown, with the characters it types
// (a `key` of one printable character) unless the press speaks for itself.
struct BrowserKeyResult {
    KeyPress press;
    uint8_t text[4] = {};
    uint8_t text_count = 0;
};
BrowserKeyResult translate_browser_key(std::string_view key, std::string_view code,
                                       uint32_t modifier_bits);
