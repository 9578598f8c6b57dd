// A clean editor for a unit test: the stand-in PC powered on with a test
// host, the image cleared, every program-wide value back at its start.
// Console bytes and pointer samples are queued up front; a test that makes
// the editor wait for more than it queued gets TestInputExhausted thrown.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "pc/host.h"

struct TestAdapter {
    AdapterKind kind = AdapterKind::VGA;
    bool mouse = true;
    bool idle = true;
};

struct TestInputExhausted {};

void reset_editor(const TestAdapter& adapter = TestAdapter{});

// Probes the input services and enters MODE_VGA, MODE_CGA or MODE_MDA as
// start-up does; sets DisplayMode. Returns the entry's result.
int enter_mode_for_test(uint8_t display_mode);

void queue_bytes(std::initializer_list<uint8_t> bytes);
void queue_text(const std::string& text);
// A pointer sample at logical coordinates, converted for the mode in force.
void queue_pointer(uint16_t buttons, int x, int y);
// A press at (x, y), then the release at the same place.
void queue_click(int x, int y);

// How often the editor has asked the host for input since the reset.
int input_requests();
