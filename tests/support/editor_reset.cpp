#include "support/editor_reset.h"

#include <cstdlib>

#include "display/display_mode.h"
#include "image/edit_history.h"
#include "image/snapshot_image.h"
#include "input/idle.h"
#include "input/mouse.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/mouse_input.h"
#include "shell/block_commands.h"
#include "shell/editor_state.h"
#include "shell/play_test.h"
#include "tileedit/tile_editor.h"
#include "titleedit/title_editor.h"

namespace {

class TestHost : public Host {
public:
    TestAdapter adapter;
    int requests = 0;
    int idle_polls = 0;

    AdapterKind adapter_kind() const override { return adapter.kind; }
    bool provides_mouse() const override { return adapter.mouse; }
    bool provides_idle() const override { return adapter.idle; }
    void await_input(bool block) override {
        ++requests;
        // A waiting read needs a console byte (a queued pointer sample does
        // not end the wait); the idle call only comes when nothing at all is
        // pending. Either way nothing more will arrive.
        if (block && machine.console.empty() && !machine.break_pending) throw TestInputExhausted{};
        if (block || input_pending()) return;
        // Without an idle service the editor polls without blocking; give up
        // after a generous number of empty polls rather than spin forever.
        if (++idle_polls > 100000) throw TestInputExhausted{};
    }
};

TestHost test_host;

}  // namespace

void reset_editor(const TestAdapter& adapter) {
    test_host.adapter = adapter;
    test_host.requests = 0;
    test_host.idle_polls = 0;
    power_on(&test_host);
    clear_snapshot_image();
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a) poke_byte(static_cast<uint16_t>(a), 0);
    clear_edit_history();
    set_history_limit(HISTORY_LIMIT_BYTES);
    snapshot_path = DEFAULT_SNAPSHOT_PATH;
    DisplayMode = MODE_AUTO;
    std::free(screen_save_buffer);
    screen_save_buffer = nullptr;
    screen_save_buffer_size = 0;
    pointer_scale_x = 1;
    pointer_scale_y = 1;
    last_click = {0, 0, 0};
    have_mouse = 0;
    pointer_released = 1;
    have_idle_service = 0;
    level = cell_type = cell_type_count = cursor_row = cursor_col = changed = 0;
    tile_row = tile_column = title_row = title_column = 0;
    reset_block_commands();
    // F5 starts no real emulator in a test unless the test names one, and
    // the copies of earlier runs in this process are gone.
    remove_play_test_files();
    play_test_emulator = nullptr;
    ::setenv("MMEDIT_EMULATOR", "true", 1);
}

int enter_mode_for_test(uint8_t display_mode) {
    probe_mouse();
    probe_idle_service();
    return enter_display_mode(display_mode);
}

void queue_bytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) push_console_byte(b);
}

void queue_text(const std::string& text) {
    for (char c : text) push_console_byte(static_cast<uint8_t>(c));
}

void queue_pointer(uint16_t buttons, int x, int y) {
    constexpr int LOGICAL_WIDTH = 320, LOGICAL_HEIGHT = 200;
    const PointerSample sample =
        pointer_sample_at(machine.video.mode, x, LOGICAL_WIDTH, y, LOGICAL_HEIGHT, buttons);
    push_pointer_sample(sample);
}

void queue_click(int x, int y) {
    queue_pointer(1, x, y);
    queue_pointer(0, x, y);
}

int input_requests() {
    return test_host.requests;
}
