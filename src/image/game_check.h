// Whether a memory image looks like Mighty Morris at all, from the few code
// bytes and the one pointer the editor relies on: the 16K engine's mark at
// 0x6100, or the 48K engine's two level compares (CP n / JR C at 0x60ED and
// CP n at 0x6100, with the same n), and the tile pointer: the 16K engine's
// at 0x7BF7, the 48K engine's with room for 256 bitmaps in the game's
// memory. The level data itself (sprites off the map, odd
// displacements, any level count) is never a sign of another game: a
// damaged level is the user's to mend.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "image/snapshot_layout.h"

struct GameCheck {
    bool looks_like_the_game = true;
    std::string why;  // what does not fit, when it does not look like the game
};

// `peek` reads the byte at a Spectrum address of the image.
GameCheck check_looks_like_the_game(const std::function<uint8_t(uint16_t)>& peek);
// The same for a decoded file's 48K view.
GameCheck check_looks_like_the_game(const DecodedSnapshot& snapshot);
// The same for the image being edited.
class SnapshotImage;
GameCheck check_looks_like_the_game(const SnapshotImage& image);
