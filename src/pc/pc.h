// State of the stand-in PC that its services share: the video adapter (mode,
// DAC registers, CGA colour select), the console keyboard buffer, the mouse
// driver, and the host that presents it all.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "pc/adapter.h"
#include "pc/video_memory.h"

class Host;

struct DacRegister {
    uint8_t red, green, blue;  // 6-bit intensities, 0-63
};

// One pointer report in the driver's own units for the mode in force
// (0-639 x 0-199 in the graphics modes, character cells in mode 7).
struct PointerSample {
    uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
    uint16_t x = 0;
    uint16_t y = 0;
};

struct VideoAdapter {
    uint8_t mode = BIOS_MODE_TEXT_COLOUR;
    DacRegister dac[256] = {};
    uint8_t cga_colour_set = 1;  // INT 10h 0Bh BH=1
    uint8_t cga_background = 0;  // INT 10h 0Bh BH=0
};

struct MouseDriver {
    int show_count = -1;    // pointer visible while >= 0
    PointerSample current;  // what the last read reported
    std::deque<PointerSample> pending;
    // What the host last delivered (mouse_input.h), in the units of
    // `delivered_mode`: where a filled-in drag starts.
    PointerSample delivered;
    uint8_t delivered_mode = 0;
    bool delivered_any = false;
};

// The stand-in PC: its adapter, console, mouse driver and memory, and the
// host that presents it. Every service of the PC works on the instance it is
// given; two PCs in one process share nothing.
struct Pc {
    VideoAdapter video;
    std::deque<uint8_t> console;  // bytes as the DOS console delivers them
    bool break_pending = false;   // Ctrl+Break seen by the keyboard
    // The last byte read was the 0 of an extended key, so the next one is a
    // scan code (0x03 is Ctrl+2's, never a Ctrl+C).
    bool scan_code_next = false;
    MouseDriver mouse;
    std::string title;  // what the program works on, as it last named it
    Host* host = nullptr;

    // Adapter memory, one 64 KiB array per framebuffer segment.
    SegmentMemory vga_memory{};  // A000: mode 0x13
    SegmentMemory cga_memory{};  // B800: mode 4 (and colour text)
    SegmentMemory mda_memory{};  // B000: mode 7
    // Low memory 0000:0000-0000:03FF: the interrupt vector table.
    std::array<uint8_t, VECTOR_TABLE_BYTES> vector_table{};

    // The BIOS mode in force, as INT 10h 0Fh would report it.
    uint8_t bios_mode() const { return video.mode; }
    // The array of a framebuffer segment, or nullptr for any other segment.
    SegmentMemory* segment_memory(uint16_t segment);
    // A word of the vector table (0 beyond it).
    uint16_t read_low_memory_word(uint16_t offset) const;
    // Points vector `number` at segment:offset (4 bytes a vector: offset
    // word, then segment word).
    void set_interrupt_vector(uint8_t number, uint16_t segment, uint16_t offset);
};

// The program names what it works on (a file name); hosts that show a
// title hear of it through Host::title_changed.
void set_program_title(Pc& pc, const char* title);

// What the host says of the person at the PC (Host::interactive and
// Host::shows_start_up_failures); false without a host.
bool host_is_interactive(const Pc& pc);
bool host_shows_start_up_failures(const Pc& pc);

// Input from hosts.
void push_console_byte(Pc& pc, uint8_t byte);
void push_console_bytes(Pc& pc, const uint8_t* bytes, int count);
void signal_break(Pc& pc);
bool input_pending(const Pc& pc);

// Largest driver coordinate the mouse reports in the mode in force.
uint16_t pointer_limit_x(const Pc& pc);
uint16_t pointer_limit_y(const Pc& pc);

// Exit status when the break key ends the program.
inline constexpr int BREAK_EXIT_STATUS = 255;
