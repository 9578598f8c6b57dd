// What the exchange tests share: snapshots with varied content, the text
// form as lines, and pictures decoded by ImageMagick as an outside reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"

// A 48K game with something in every part the text form covers: cells of
// types beyond the 16K engine's, sprites, a teleport with a displacement,
// a lowered level count, tiles and title pixels.
SnapshotBuilder varied_48k_snapshot();

// Another 48K game, every level unlike those of varied_48k_snapshot().
SnapshotBuilder other_48k_snapshot();

// `game` with its level `to` made a copy of level `from` of `source`: the
// map and the record, by the builder's own addresses.
SnapshotBuilder with_level_of(SnapshotBuilder game, const SnapshotBuilder& source, int from,
                              int to);

std::vector<std::string> split_lines(const std::string& text);
std::string join_lines(const std::vector<std::string>& lines);
// The index of the first line equal to `line` at or after `from`, or
// lines.size() when there is none.
size_t find_line(const std::vector<std::string>& lines, const std::string& line, size_t from = 0);

// A fresh folder holding the demo snapshot as demo.sna and, with `varied`,
// varied_48k_snapshot() as varied.sna; empty when it cannot be made.
std::string make_snapshot_folder(bool varied = false);
// Removes the folder, unless the running test failed (it is kept to look at).
void remove_folder_unless_failed(const std::string& dir);

// The image as a whole file, for comparing before and after.
std::vector<uint8_t> image_file(const SnapshotImage& image);

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows from the top
    const uint8_t* at(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                    3];
    }
};

// Decodes any picture file with ImageMagick's convert; false when it cannot.
bool decode_with_imagemagick(const std::string& path, DecodedPicture& picture);
