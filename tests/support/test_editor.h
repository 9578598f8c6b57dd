// A clean editor for a unit test: a PC of its own powered on with a test
// host, a blank image, and a session on the two, as at the start of a run.
// Console bytes and pointer samples are queued up front; a test that makes
// the editor wait for more than it queued gets TestInputExhausted thrown.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "pc/host.h"
#include "pc/mouse_input.h"
#include "session/edit_session.h"

struct TestAdapter {
    AdapterKind kind = AdapterKind::VGA;
    bool mouse = true;
    bool idle = true;
    // A person at the screen (Host::interactive), and start-up failures
    // shown on it (Host::shows_start_up_failures).
    bool interactive = false;
    bool failures_on_screen = false;
};

struct TestInputExhausted {};

class TestHost : public Host {
public:
    TestHost(Pc& pc, const TestAdapter& adapter) : pc_(pc), adapter_(adapter) {}
    AdapterKind adapter_kind() const override { return adapter_.kind; }
    bool provides_mouse() const override { return adapter_.mouse; }
    bool provides_idle() const override { return adapter_.idle; }
    bool interactive() const override { return adapter_.interactive; }
    bool shows_start_up_failures() const override { return adapter_.failures_on_screen; }
    void await_input(bool block) override;
    // How often the editor has asked for input.
    int requests() const { return requests_; }

private:
    Pc& pc_;
    TestAdapter adapter_;
    int requests_ = 0;
    int idle_polls_ = 0;
};

// Owns what a session runs on; the members are built in order, the session
// last. Lives on the heap (the PC's memory is large): make it with
// make_test_editor or as a member of a test fixture held by pointer.
struct TestEditor {
    explicit TestEditor(const TestAdapter& adapter = TestAdapter{});
    ~TestEditor();
    TestEditor(const TestEditor&) = delete;
    TestEditor& operator=(const TestEditor&) = delete;

    Pc pc;
    TestHost host;
    SnapshotImage image;
    EditSession session;
};

std::unique_ptr<TestEditor> make_test_editor(const TestAdapter& adapter = TestAdapter{});

// Probes the input services and enters MODE_VGA, MODE_CGA or MODE_MDA as
// start-up does; sets the display mode. Returns the entry's result.
int enter_mode_for_test(EditSession& s, uint8_t display_mode);

void queue_bytes(EditSession& s, std::initializer_list<uint8_t> bytes);
void queue_text(EditSession& s, const std::string& text);
// A pointer sample at logical coordinates, converted for the mode in force
// and delivered through the mouse driver as a host would.
void queue_pointer(EditSession& s, uint16_t buttons, int x, int y);
// A press at (x, y), then the release at the same place.
void queue_click(EditSession& s, int x, int y);
