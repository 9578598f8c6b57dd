#include "shell/demo_start_level.h"

#include <cstddef>

#include "image/snapshot_image.h"

bool holds_demo_program(const std::function<uint8_t(uint16_t)>& peek) {
    for (size_t i = 0; i + 1 < sizeof DEMO_SIGNATURE; ++i)
        if (peek(static_cast<uint16_t>(DEMO_SIGNATURE_ADDRESS + i)) !=
            static_cast<uint8_t>(DEMO_SIGNATURE[i]))
            return false;
    return true;
}

int save_play_test_copy(const char* path, int shown_level) {
    if (!holds_demo_program(peek_byte) || shown_level < 0 || shown_level > 255)
        return save_snapshot_to(path);
    // The byte is set for the write and put back at once; the two writes
    // cancel out in the edit history, which drops a step that changed nothing.
    const uint8_t kept = peek_byte(DEMO_START_LEVEL_ADDRESS);
    poke_byte(DEMO_START_LEVEL_ADDRESS, static_cast<uint8_t>(shown_level));
    const int saved = save_snapshot_to(path);
    poke_byte(DEMO_START_LEVEL_ADDRESS, kept);
    return saved;
}
