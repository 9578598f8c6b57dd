/*
 * Answers whether the picture must be presented again: remember() snapshots the mode, the adapter
 * state and the visible framebuffer bytes, and changed() compares the PC against that snapshot,
 * cheapest tests first.
 */
#include "hosts/screen_watch.h"

#include <cstring>

#include "pc/adapter.h"
#include "pc/video_memory.h"

namespace {

bool same_video(const VideoAdapter& a, const VideoAdapter& b) {
    if (a.mode != b.mode || a.cga_colour_set != b.cga_colour_set ||
        a.cga_background != b.cga_background)
        return false;
    for (int i = 0; i < 256; ++i) {
        if (a.dac[i].red != b.dac[i].red || a.dac[i].green != b.dac[i].green ||
            a.dac[i].blue != b.dac[i].blue)
            return false;
    }
    return true;
}

}  // namespace

FramebufferSpan visible_framebuffer(Pc& pc, uint8_t bios_mode) {
    const BiosModeInfo* info = bios_mode_info(bios_mode);
    // A mode without an entry has an empty span, so remember() stores no bytes and only the mode
    // and adapter state can show a change.
    if (!info) return {nullptr, 0};
    return {pc.segment_memory(info->segment)->data(), info->visible_bytes};
}

bool ScreenWatch::changed(Pc& pc) const {
    if (!remembered_) return true;
    if (pc.bios_mode() != mode_ || !same_video(pc.video, video_)) return true;
    const FramebufferSpan span = visible_framebuffer(pc, mode_);
    // The size test comes first, so memcmp never reads past either buffer or gets a null pointer.
    return span.size != bytes_.size() ||
           (span.size != 0 && std::memcmp(span.data, bytes_.data(), span.size) != 0);
}

void ScreenWatch::remember(Pc& pc) {
    mode_ = pc.bios_mode();
    video_ = pc.video;
    const FramebufferSpan span = visible_framebuffer(pc, mode_);
    bytes_.assign(span.data, span.data + span.size);
    remembered_ = true;
}
