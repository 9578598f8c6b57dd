// Turning the 16K engine into the 48K engine inside the image.
#pragma once
#include <cstdint>

#include "image/snapshot_image.h"

extern const uint8_t extra_tile_bitmaps[72];
extern const uint8_t level_select_patch[33];

void upgrade_engine(SnapshotImage& image);
void move_within_image(SnapshotImage& image, uint16_t destination, uint16_t source, uint16_t count);
void copy_into_image(SnapshotImage& image, uint16_t destination, const uint8_t* source,
                     uint16_t count);
