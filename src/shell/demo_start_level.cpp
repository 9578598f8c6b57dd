#include "shell/demo_start_level.h"

#include <cstddef>

bool holds_demo_program(const SnapshotImage& image) {
    for (size_t i = 0; i + 1 < sizeof DEMO_SIGNATURE; ++i)
        if (image.peek_byte(static_cast<uint16_t>(DEMO_SIGNATURE_ADDRESS + i)) !=
            static_cast<uint8_t>(DEMO_SIGNATURE[i]))
            return false;
    return true;
}

std::vector<uint8_t> play_test_copy_bytes(SnapshotImage& image, int shown_level) {
    if (!holds_demo_program(image) || shown_level < 0 || shown_level > 255) return image.encode();
    // The byte is set for the write and put back at once; the two writes
    // cancel out in the edit history, which drops a step that changed nothing.
    const uint8_t kept = image.peek_byte(DEMO_START_LEVEL_ADDRESS);
    image.poke_byte(DEMO_START_LEVEL_ADDRESS, static_cast<uint8_t>(shown_level));
    std::vector<uint8_t> bytes = image.encode();
    image.poke_byte(DEMO_START_LEVEL_ADDRESS, kept);
    return bytes;
}
