// Whether the PC's screen has changed since it was last presented: a copy
// of everything the picture is made from (the mode, the DAC registers, the
// CGA colour select and the visible bytes of the mode's framebuffer),
// compared with the PC as it is now.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/pc.h"

class ScreenWatch {
public:
    // True when nothing has been remembered yet, or when anything the
    // picture depends on differs from the remembered copy.
    bool changed(Pc& pc) const;
    // Takes the copy of the screen as it is now.
    void remember(Pc& pc);
    // Forgets the copy, so that the next changed() is true.
    void forget() { remembered_ = false; }

private:
    bool remembered_ = false;
    uint8_t mode_ = 0;
    VideoAdapter video_{};
    std::vector<uint8_t> bytes_;
};

// The visible bytes of a mode's framebuffer: where they start and how many.
struct FramebufferSpan {
    const uint8_t* data;
    uint32_t size;
};
FramebufferSpan visible_framebuffer(Pc& pc, uint8_t bios_mode);
