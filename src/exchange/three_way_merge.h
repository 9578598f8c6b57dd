// The three-way merge of one game's snapshots: BASE, the common ancestor,
// and OURS and THEIRS, two lines of work from it.
//
// The game's data merges place by place (a map cell, a tile row or title
// byte, a level record word, the level count, the tile pointer, the engine
// code): a place that one side changed takes that side's value, one both
// changed alike takes it too, and one they changed differently is a
// conflict that keeps our value. The rest of the 48K memory merges the same
// way byte by byte. The registers and everything else in the file beyond
// the 48K memory are one piece: kept from the side that changed it, a
// conflict when both changed it differently. A file in another format than
// BASE counts as having changed it, and THEIRS's piece can only be taken
// when THEIRS is in OURS's format.
//
// When BASE has the 16K engine and a side has upgraded it to the 48K
// engine, the sides still on the 16K engine are upgraded first, in a copy,
// so that their edits are merged where the upgrade moved them; the result
// has the 48K engine. A side on the 16K engine with BASE on the 48K one
// cannot be merged (the upgrade cannot be taken back), nor can snapshots
// of two different programs or a 128K snapshot that pages bank 5 or 2 in
// twice.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/snapshot_layout.h"

enum class MergeStatus { CLEAN, CONFLICTS, REFUSED };

struct MergeResult {
    MergeStatus status = MergeStatus::CLEAN;
    // REFUSED: why, naming the files BASE, OURS and THEIRS.
    std::string refusal;
    // CONFLICTS: one line each, in the order of the text form, such as
    // "level 2 row 3 column 4: base 01, ours 05, theirs 07".
    std::vector<std::string> conflicts;
    // Unless REFUSED: the merged file in OURS's format (only the blocks
    // whose memory changed coded anew), and whether it differs from OURS.
    std::vector<uint8_t> file;
    bool changes_ours = false;
};

MergeResult merge_snapshots(const DecodedSnapshot& base, const DecodedSnapshot& ours,
                            const DecodedSnapshot& theirs);
