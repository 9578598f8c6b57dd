// A whole editing session: a hostile image (the demo or a 48K image with
// chosen bytes changed, the game's pointers and counts among them) on a
// chosen adapter, with or without mouse and idle, in a chosen display mode,
// driven by keys, extended keys, clicks and drags, with saves (F2) and
// reverts (F4) of a file in a scratch folder. When the input runs out the
// session is ended as a user would: ESC and Y until the editor quits.
//
// Beyond memory safety: the cursor, level and cell type stay in range, and
// an editor that quits without asking (nothing changed) has an image equal
// to the file, so no edit is ever dropped unasked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "fuzz_input.h"
#include "fuzz_scratch.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "pc/host.h"
#include "pc/mouse_input.h"
#include "pc/pc.h"
#include "pc/power_on.h"
#include "shell/command_loop.h"
#include "shell/emulator_launch.h"
#include "support/editor_run.h"
#include "support/test_editor.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "session_fuzz: %s\n", what);
    std::abort();
}

struct SessionOver {};

// One input event: console bytes, or a pointer sample in driver units.
struct Event {
    bool pointer = false;
    std::vector<uint8_t> bytes;
    PointerSample sample;
};

// The adapter of the case; its input comes from the event list, one event
// each time the PC lets it bring input in. Once the list is done it ends
// the session: ESC and Y, over and over, until the editor has quit.
class SessionHost : public Host {
public:
    explicit SessionHost(Pc& pc_) : pc(pc_) {}
    Pc& pc;
    bool mouse = true, idle = true;
    std::deque<Event> events;
    int epilogue = 0;

    AdapterKind adapter = AdapterKind::VGA;
    AdapterKind adapter_kind() const override { return adapter; }
    bool provides_mouse() const override { return mouse; }
    bool provides_idle() const override { return idle; }
    void await_input(bool block) override {
        // A waiting read needs a console byte; a queued pointer sample does
        // not end its wait.
        if (block ? !pc.console.empty() : input_pending(pc)) return;
        // Without a mouse a host has no pointer to report.
        while (!events.empty() && events.front().pointer && !mouse) events.pop_front();
        if (!events.empty()) {
            const Event event = events.front();
            events.pop_front();
            if (event.pointer)
                deliver_pointer_sample(pc, event.sample);
            else
                push_console_bytes(pc, event.bytes.data(), static_cast<int>(event.bytes.size()));
            return;
        }
        if (++epilogue > 64) throw SessionOver{};  // a loop that will not end
        const uint8_t leave[] = {27, 'y'};
        push_console_bytes(pc, leave, 2);
    }
};

// Addresses whose bytes steer the editor: the engine mark, the level
// counts, the tile pointer, the title, the level records, the map areas.
constexpr uint16_t STEERING[] = {ENGINE_MARK_ADDRESS,
                                 LEVEL_COUNT_ADDRESS,
                                 LEVEL_COUNT_COPY_ADDRESS,
                                 TILE_POINTER_ADDRESS,
                                 TITLE_BITMAP_ADDRESS,
                                 LEVEL_RECORDS,
                                 MAPS_48K,
                                 0x7BF7,
                                 0x7127};

PointerSample sample_at(const Pc& pc, uint8_t x, uint8_t y, uint16_t buttons) {
    // Logical 0-319 x 0-199, as the mode's driver reports it.
    const int lx = x * 320 / 256, ly = y * 200 / 256;
    PointerSample sample;
    sample.buttons = buttons;
    if (pc.bios_mode() == BIOS_MODE_MDA_TEXT) {
        sample.x = static_cast<uint16_t>(lx / 4);
        sample.y = static_cast<uint16_t>(ly / 8);
    } else {
        sample.x = static_cast<uint16_t>(lx * 2);
        sample.y = static_cast<uint16_t>(ly);
    }
    return sample;
}

void add_keys(SessionHost& host, std::initializer_list<uint8_t> bytes) {
    Event event;
    event.bytes = bytes;
    host.events.push_back(event);
}

void add_pointer(SessionHost& host, uint8_t x, uint8_t y, uint16_t buttons) {
    Event event;
    event.pointer = true;
    event.sample = sample_at(host.pc, x, y, buttons);
    host.events.push_back(event);
}

void read_events(SessionHost& host, FuzzInput& input) {
    while (!input.empty()) {
        const uint8_t kind = input.byte();
        if (kind < 0xB0) {
            // A character; 3 (Ctrl+C) would end the process, so it stands
            // for Ctrl+2 here, 0 and scan code 3.
            if (kind == 3)
                add_keys(host, {0, 3});
            else if (kind == 0)
                add_keys(host, {0, input.byte()});
            else
                add_keys(host, {kind});
        } else if (kind < 0xD0) {
            const uint8_t x = input.byte(), y = input.byte();
            add_pointer(host, x, y, 1);
            add_pointer(host, x, y, 0);
        } else if (kind < 0xE0) {
            const int steps = 2 + kind % 8;
            uint8_t x = 0, y = 0;
            for (int i = 0; i < steps; ++i) {
                x = input.byte();
                y = input.byte();
                add_pointer(host, x, y, static_cast<uint16_t>(1 + (kind >> 3) % 2));
            }
            add_pointer(host, x, y, 0);
        } else if (kind < 0xF0) {
            add_keys(host, {0, 0x3C});  // F2
        } else if (kind < 0xF8) {
            add_keys(host, {0, 0x3E});  // F4
        } else {
            add_keys(host, {0, static_cast<uint8_t>(0x3B + kind % 10)});  // F1-F10
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> demo = demo_snapshot().bytes();
    static const std::vector<uint8_t> k48 = SnapshotBuilder(FixtureEngine::K48).bytes();
    static const std::string file = fuzz_scratch_path("session.sna");
    FuzzInput input(data, size);

    const uint8_t setup = input.byte();
    std::vector<uint8_t> image = setup & 0x80 ? k48 : demo;
    const int patches = input.byte() % 32;
    for (int i = 0; i < patches; ++i) {
        const uint8_t how = input.byte();
        uint16_t address = input.word();
        if (how & 1) address = static_cast<uint16_t>(STEERING[how / 2 % 9] + address % 64);
        if (address < RAM_START) address = static_cast<uint16_t>(address | RAM_START);
        image[SNA_HEADER_SIZE + (address - RAM_START)] = input.byte();
    }
    if (!write_file(file, image)) return 0;

    // F5 starts no real emulator.
    ::setenv("MMEDIT_EMULATOR", "true", 1);
    const auto pc = std::make_unique<Pc>();
    SessionHost host(*pc);
    SnapshotImage image_of_run;
    EditSession s(*pc, image_of_run);
    // VGA, CGA, MDA, or a terminal's text screen.
    constexpr AdapterKind ADAPTERS[] = {AdapterKind::VGA, AdapterKind::CGA, AdapterKind::MDA,
                                        AdapterKind::TEXT_TERMINAL};
    host.adapter = ADAPTERS[setup & 3];
    host.mouse = setup & 4;
    host.idle = setup & 8;
    power_on(*pc, &host);
    s.image.set_path(file);
    check(s.image.load(), "the session's file does not load");
    const uint8_t wanted = static_cast<uint8_t>((setup >> 4) % 3);
    if (!enter_mode_for_test(s, wanted) && !enter_mode_for_test(s, MODE_VGA) &&
        !enter_mode_for_test(s, MODE_CGA) && !enter_mode_for_test(s, MODE_MDA))
        return 0;
    read_events(host, input);

    bool quit = false;
    try {
        run_command_loop(s);
        quit = true;
    } catch (const SessionOver&) {
    } catch (const TestInputExhausted&) {}
    const EditorState& state = s.state;
    check(state.cursor_row >= 0 && state.cursor_row < MAP_ROWS, "cursor row out of range");
    check(state.cursor_col >= 0 && state.cursor_col < MAP_COLUMNS, "cursor column out of range");
    check(state.cell_type >= 0 &&
              (state.cell_type_count <= 0 || state.cell_type < state.cell_type_count),
          "cell type out of range");
    check(state.level >= 0 && state.level < LEVELS_48K, "level out of range");
    if (quit && !state.changed)
        check(s.image.encode() == read_file(file), "quit without asking while the image differs");
    remove_play_test_files();
    return 0;
}
