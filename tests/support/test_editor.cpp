#include "support/test_editor.h"

#include <cstdlib>

#include "display/display_mode.h"
#include "input/idle.h"
#include "input/mouse.h"
#include "pc/mouse_input.h"
#include "pc/power_on.h"
#include "shell/emulator_launch.h"

void TestHost::await_input(bool block) {
    ++requests_;
    // A waiting read needs a console byte (a queued pointer sample does not
    // end the wait); the idle call only comes when nothing at all is
    // pending. Either way nothing more will arrive.
    if (block && pc_.console.empty() && !pc_.break_pending) throw TestInputExhausted{};
    if (block || input_pending(pc_)) return;
    // Without an idle service the editor polls without blocking; give up
    // after a generous number of empty polls rather than spin forever.
    if (++idle_polls_ > 100000) throw TestInputExhausted{};
}

TestEditor::TestEditor(const TestAdapter& adapter) : host(pc, adapter), session(pc, image) {
    power_on(pc, &host);
    // F5 starts no real emulator in a test unless the test names one.
    ::setenv("MMEDIT_EMULATOR", "true", 1);
}

TestEditor::~TestEditor() {
    // The play-test copies of this editor's runs are gone with it.
    remove_play_test_files();
}

std::unique_ptr<TestEditor> make_test_editor(const TestAdapter& adapter) {
    return std::make_unique<TestEditor>(adapter);
}

int enter_mode_for_test(EditSession& s, uint8_t display_mode) {
    probe_mouse(s);
    probe_idle_service(s);
    return enter_display_mode(s, display_mode);
}

void queue_bytes(EditSession& s, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) push_console_byte(s.pc, b);
}

void queue_text(EditSession& s, const std::string& text) {
    for (char c : text) push_console_byte(s.pc, static_cast<uint8_t>(c));
}

void queue_pointer(EditSession& s, uint16_t buttons, int x, int y) {
    constexpr int LOGICAL_WIDTH = 320, LOGICAL_HEIGHT = 200;
    const PointerSample sample =
        pointer_sample_at(s.pc.bios_mode(), x, LOGICAL_WIDTH, y, LOGICAL_HEIGHT, buttons);
    // Queued before the editor runs, while its pointer is still hidden: the
    // samples go in as they are, each one read in turn.
    queue_pointer_sample_for_test(s.pc, sample);
}

void queue_click(EditSession& s, int x, int y) {
    queue_pointer(s, 1, x, y);
    queue_pointer(s, 0, x, y);
}
