// The game's memory map inside the snapshot: the engine kind, the level
// records, the maps, the tile bitmaps and the level count. Every answer is
// read afresh from the image.
#pragma once
#include <cstdint>

#include "image/game_memory_map.h"
#include "image/snapshot_image.h"

bool is_16k_engine(const SnapshotImage& image);
int max_level_count(const SnapshotImage& image);
// The cell types the editor offers on the image's engine.
int offered_cell_types(const SnapshotImage& image);
int level_count(const SnapshotImage& image);
void set_last_level(SnapshotImage& image, int count);

int16_t to_screen_offset(int16_t column, int16_t row);
void from_screen_offset(int16_t offset, int16_t* row, int16_t* column);

uint16_t get_level_word(const SnapshotImage& image, int slot, int level);
void set_level_word(SnapshotImage& image, int slot, int level, uint16_t value);
void get_level_position(const SnapshotImage& image, int slot, int level, int16_t* row,
                        int16_t* column);
void set_level_position(SnapshotImage& image, int slot, int level, int16_t row, int16_t column);

uint16_t level_map_address(const SnapshotImage& image, int level);
uint16_t tile_graphics_address(const SnapshotImage& image);
void write_cell(SnapshotImage& image, int level, int column, int row, int cell_type);
