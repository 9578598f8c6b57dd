// The check before a release: what in the game as it stands would surprise
// a player, level by level. Only what the memory map says the game does is
// judged: the sprites' start cells (each sprite covers 2 x 2 cells from its
// top-left one), the teleport displacement against the level's teleport
// cells, which levels the level count lets the game play, and the count
// itself against the engine.
#pragma once
#include <string>
#include <vector>

#include "image/snapshot_image.h"

// The kinds of finding, with the name --check --json gives them.
enum class FindingKind {
    LEVEL_COUNT_BEYOND_ENGINE,      // "level-count-beyond-engine"
    LEVEL_COUNT_ZERO,               // "level-count-zero"
    LEVEL_COUNT_COPIES_DIFFER,      // "level-count-copies-differ"
    SPRITE_OFF_MAP,                 // "sprite-off-map"
    SPRITE_PAST_EDGE,               // "sprite-past-edge"
    SPRITES_OVERLAP,                // "sprites-overlap"
    DISPLACEMENT_WITHOUT_TELEPORT,  // "displacement-without-teleport"
    TELEPORT_OFF_MAP,               // "teleport-off-map"
    PLAYED_LEVEL_EMPTY,             // "played-level-empty"
    UNPLAYED_LEVEL_EDITED,          // "unplayed-level-edited"
};

struct CheckFinding {
    int level;  // -1 for the game as a whole
    FindingKind kind;
    std::string message;  // one line, without the level
};

const char* finding_name(FindingKind kind);

// Every finding, the game's own first, then level by level.
std::vector<CheckFinding> check_game(const SnapshotImage& image);

// The findings as --check prints them: one line each, "level N: ..." or
// "game: ...", after a first line naming the file and the count.
std::string check_report_text(const std::string& file_name,
                              const std::vector<CheckFinding>& findings);
std::string check_report_json(const SnapshotImage& image, const std::string& file_name,
                              const std::vector<CheckFinding>& findings);
