// The bytes an import means to change, gathered and checked before any of
// them reaches the image. A byte that already holds the value asked for is
// no change; two parts of one import that ask the same byte for two new
// values (a tile bitmap that a corrupt tile pointer lays over a map, say)
// are a conflict, and a change to the ROM, or to memory a tape does not
// load, neither of which the image holds, is refused. Nothing is written
// until apply().
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/snapshot_image.h"

class StagedWrites {
public:
    explicit StagedWrites(SnapshotImage& image);

    // Asks for `value` at `address` on behalf of text line `line` (0 when
    // there is no line, as in a picture). False with `error` set when the
    // request cannot be met.
    bool request(uint16_t address, uint8_t value, int line, std::string& error);

    // Writes every change into the image; returns how many bytes changed.
    int apply() const;
    int change_count() const { return static_cast<int>(order_.size()); }

private:
    SnapshotImage& image_;
    std::vector<int16_t> value_;  // per address: -1, or the new value
    std::vector<int> line_;       // per address: the line that asked for it
    std::vector<uint16_t> order_;
};
