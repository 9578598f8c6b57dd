// The merge job of the command line, for git's merge driver:
//
//   --merge BASE OURS THEIRS [PATH]
//
// merges the three snapshots of one game (git's %O %A %B) and writes the
// result over OURS, atomically and in OURS's format. PATH (git's %P), when
// given, names the file in the reports and tells the format of files whose
// contents do not; it defaults to OURS.
#pragma once

#include "session/command_line.h"

// The exit status: 0 for a clean merge, 1 when there were conflicts (each
// listed on the standard error stream as "PATH: where: base .., ours ..,
// theirs .."; OURS holds the merge with our value at each), 2 when the
// files could not be merged (OURS is then untouched) or the command line is
// wrong. -1 when the arguments ask for no merge.
int run_merge_command(const CommandLine& line);
