// The demo snapshot carries a program of ours that shows its levels in an
// emulator. It names itself with a signature and reads the level it shows
// first from one byte; a play-test copy of such an image gets the level the
// editor shows there, so that the emulator opens on the level being edited.
// Any other image (a real game) goes to the emulator as it is.
#pragma once
#include <cstdint>

#include "image/snapshot_image.h"

inline constexpr uint16_t DEMO_SIGNATURE_ADDRESS = 0x6203;
inline constexpr char DEMO_SIGNATURE[] = "MMEDIT-DEMO";  // without its NUL
inline constexpr uint16_t DEMO_START_LEVEL_ADDRESS = 0x620E;

// True when the image holds the signature at DEMO_SIGNATURE_ADDRESS.
bool holds_demo_program(const SnapshotImage& image);

// Writes the image to `path` as save_to does; when it holds the demo
// program, the copy's start level is `shown_level` while the image itself
// keeps its own. True on success.
bool save_play_test_copy(SnapshotImage& image, const char* path, int shown_level);
