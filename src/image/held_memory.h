// Which memory an image holds: a snapshot all of 0x4000-0xFFFF, a tape
// only what its CODE blocks place. An edit that would need memory the image
// does not hold (the engine upgrade on a tape that loads no 0x8000-0xFDFF,
// a tile pointer moved to bitmaps the tape does not load) is refused, since
// what it wrote there could not be saved.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/game_memory_reach.h"

class SnapshotImage;

bool image_holds(const SnapshotImage& image, uint16_t address);

// The spans of `needed` the image does not hold, as text ("0x8000-0xfdff");
// empty when it holds them all.
std::string memory_not_held(const SnapshotImage& image, const std::vector<AddressSpan>& needed);

// What the game needs with the engine mark and tile pointer as they stand
// now that the image does not hold; empty when it holds it all.
std::string game_memory_not_held(const SnapshotImage& image);
