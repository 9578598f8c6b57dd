// One level of one snapshot copied into another, on the command line:
//
//   mmedit --copy-level=SOURCE:N [--level=M] [--output=FILE] TARGET
//
// The source's level N (its map and its whole record: the three sprite
// positions and the displacement) becomes the target's level M (N when not
// given). The target is saved in its own format, atomically, or written to
// --output; the source is only read. A target that another program wrote
// since it was read is overwritten only when the user says so on the
// terminal, as for an import. Refused, with the reason and nothing
// written, when the target's engine has no level M or does not offer a cell
// type the level holds.
#pragma once
#include <optional>
#include <string>

struct LevelCopy {
    std::string source;
    int from = 0;
    std::string target;
    int to = 0;
    std::optional<std::string> output;
};

// Splits "FILE:N" at its last colon; false when no level number follows it.
bool parse_level_source(const std::string& value, std::string& file, int& level);

// The exit status: 0 when done (also when the target already held the
// level), 1 when a file cannot be loaded or written or the level does not
// fit the target's engine, 2 for a level number the engine does not have.
// Every refusal is explained on the standard error stream.
int copy_level_between_snapshots(const LevelCopy& copy);
