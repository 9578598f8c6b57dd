// The display adapters the stand-in PC can have and the BIOS modes they
// show: one table that the BIOS, the mouse driver, the hosts and the tests
// all read, so that no one repeats which adapter accepts which mode or where
// a mode keeps its picture.
#pragma once
#include <cstdint>
#include <string_view>

inline constexpr uint8_t BIOS_MODE_TEXT_COLOUR = 0x03;
inline constexpr uint8_t BIOS_MODE_CGA_320 = 0x04;
inline constexpr uint8_t BIOS_MODE_MDA_TEXT = 0x07;
inline constexpr uint8_t BIOS_MODE_VGA_256 = 0x13;

// VGA: modes 0x13, 4, 7 and 3. CGA: 4 and 3. MDA: 7 only, powering on in 7.
// NONE: no mode at all. TEXT_TERMINAL: a screen of 80 x 25 characters that
// shows mode 7 only but powers on in colour text, as a terminal presents it.
enum class AdapterKind : uint8_t { VGA, CGA, MDA, NONE, TEXT_TERMINAL };

// What a BIOS mode is: where its picture lives and how much of the segment
// is on the screen, the text size the BIOS reports, and the mouse driver's
// units (0 to the limit on each axis).
struct BiosModeInfo {
    uint8_t mode;
    uint16_t segment;
    uint32_t visible_bytes;
    uint8_t text_columns;  // INT 10h 0Fh reports it in AH
    uint8_t text_rows;
    uint16_t pointer_limit_x;
    uint16_t pointer_limit_y;
};

// The entry of `bios_mode`, or nullptr for a mode no adapter here has.
const BiosModeInfo* bios_mode_info(uint8_t bios_mode);

struct AdapterInfo {
    AdapterKind kind;
    const char* name;  // as --adapter= names it
    uint8_t power_on_mode;
    uint8_t mode_count;
    uint8_t modes[4];  // the modes it accepts
};

const AdapterInfo& adapter_info(AdapterKind kind);
bool adapter_accepts_mode(AdapterKind kind, uint8_t bios_mode);
// "vga", "cga", "mda", "none"; false for any other name.
bool adapter_kind_for_name(std::string_view name, AdapterKind& kind);
