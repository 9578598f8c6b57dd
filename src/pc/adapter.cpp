/*
 * Answers questions about BIOS modes and display adapters by scanning two constant tables. The
 * pointers and references handed out point into those tables, so they stay valid for the whole run
 * and the caller frees nothing. An unknown mode gives nullptr, and an unknown name leaves the
 * caller's kind unchanged.
 */
#include "pc/adapter.h"

#include "pc/video_memory.h"

namespace {

constexpr uint32_t VGA_VISIBLE_BYTES = 320 * 200;
constexpr uint32_t CGA_VISIBLE_BYTES = 0x4000;  // both line banks
// Two bytes a cell, the character and its attribute: 4000 bytes.
constexpr uint32_t TEXT_VISIBLE_BYTES = 80 * 25 * 2;

constexpr BiosModeInfo MODES[] = {
    {BIOS_MODE_TEXT_COLOUR, CGA_SEGMENT, TEXT_VISIBLE_BYTES, 80, 25, 639, 199},
    {BIOS_MODE_CGA_320, CGA_SEGMENT, CGA_VISIBLE_BYTES, 40, 25, 639, 199},
    {BIOS_MODE_MDA_TEXT, MDA_SEGMENT, TEXT_VISIBLE_BYTES, 80, 25, 79, 24},
    {BIOS_MODE_VGA_256, VGA_SEGMENT, VGA_VISIBLE_BYTES, 40, 25, 639, 199},
};

// The entries must stand in the order of AdapterKind, because the fallback in adapter_info uses
// NONE's value, 3, as an index. Each mode count must match the modes listed beside it.
constexpr AdapterInfo ADAPTERS[] = {
    {AdapterKind::VGA,
     "vga",
     BIOS_MODE_TEXT_COLOUR,
     4,
     {BIOS_MODE_VGA_256, BIOS_MODE_CGA_320, BIOS_MODE_MDA_TEXT, BIOS_MODE_TEXT_COLOUR}},
    {AdapterKind::CGA, "cga", BIOS_MODE_TEXT_COLOUR, 2, {BIOS_MODE_CGA_320, BIOS_MODE_TEXT_COLOUR}},
    {AdapterKind::MDA, "mda", BIOS_MODE_MDA_TEXT, 1, {BIOS_MODE_MDA_TEXT}},
    {AdapterKind::NONE, "none", BIOS_MODE_TEXT_COLOUR, 0, {}},
    {AdapterKind::TEXT_TERMINAL, "terminal", BIOS_MODE_TEXT_COLOUR, 1, {BIOS_MODE_MDA_TEXT}},
};

}  // namespace

const BiosModeInfo* bios_mode_info(uint8_t bios_mode) {
    for (const BiosModeInfo& info : MODES)
        if (info.mode == bios_mode) return &info;
    return nullptr;
}

const AdapterInfo& adapter_info(AdapterKind kind) {
    for (const AdapterInfo& info : ADAPTERS)
        if (info.kind == kind) return info;
    return ADAPTERS[static_cast<int>(AdapterKind::NONE)];
}

bool adapter_accepts_mode(AdapterKind kind, uint8_t bios_mode) {
    const AdapterInfo& info = adapter_info(kind);
    // Stops at mode_count because the unused places hold 0, which would otherwise make mode 0 look
    // accepted.
    for (uint8_t i = 0; i < info.mode_count; ++i)
        if (info.modes[i] == bios_mode) return true;
    return false;
}

bool adapter_kind_for_name(std::string_view name, AdapterKind& kind) {
    // The terminal's screen is a host's, not an adapter one can ask for.
    for (const AdapterInfo& info : ADAPTERS) {
        if (info.kind != AdapterKind::TEXT_TERMINAL && name == info.name) {
            kind = info.kind;
            return true;
        }
    }
    return false;
}
