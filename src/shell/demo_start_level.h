// The demo snapshot carries a program of ours that shows its levels in an
// emulator. It names itself with a signature and reads the level it shows
// first from one byte; a play-test copy of such an image gets the level the
// editor shows there, so that the emulator opens on the level being edited.
// Any other image (a real game) goes to the emulator as it is.
#pragma once
#include <cstdint>
#include <vector>

#include "image/snapshot_image.h"

inline constexpr uint16_t DEMO_SIGNATURE_ADDRESS = 0x6203;
inline constexpr char DEMO_SIGNATURE[] = "MMEDIT-DEMO";  // without its NUL
inline constexpr uint16_t DEMO_START_LEVEL_ADDRESS = 0x620E;

// True when the image holds the signature at DEMO_SIGNATURE_ADDRESS.
bool holds_demo_program(const SnapshotImage& image);

// The file of the image as a save writes it; when it holds the demo
// program, the copy's start level is `shown_level` while the image itself
// keeps its own.
std::vector<uint8_t> play_test_copy_bytes(SnapshotImage& image, int shown_level);
