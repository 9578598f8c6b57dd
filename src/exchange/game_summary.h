// What --info prints: the file's format, the engine, the level counts and,
// for each level, the sprite positions, the displacement and how many cells
// of each cell type the map holds, and whether the file looks like the game
// (with the reason when it does not); as lines for people or as JSON.
#pragma once
#include <string>

#include "image/snapshot_image.h"

std::string game_summary_text(const SnapshotImage& image, const std::string& file_name);
std::string game_summary_json(const SnapshotImage& image, const std::string& file_name);
