// The non-interactive jobs of the command line: level pictures, the text
// form out and in, tile sheets and the title picture out and in, and the
// summary. Each loads the snapshot, does its one job and ends; no host, no
// display and no terminal is needed.
//
//   --export-png=PATTERN [--level=N|all] [--mode=vga|cga|mda]
//                        [--png-scale=K] [--aspect=square|pc]
//   --export-text=FILE|-        --import-text=FILE|- [--output=FILE]
//   --export-tiles=FILE.png     --import-tiles=FILE.png [--output=FILE]
//   --export-title=FILE.png     --import-title=FILE.png [--output=FILE]
//   --info [--json]
//   --merge BASE OURS THEIRS [PATH]   (exchange/merge_command.h)
//
// Any other option belongs to no job and is refused; a file argument names
// the snapshot (default mmorris.sna).
#pragma once
#include <string>

#include "session/command_line.h"

// The process exit status of the job the arguments ask for, or -1 when they
// ask for none (they are then the editor's). 0 when the job is done, 1 when
// a file cannot be loaded, read, written or imported, 2 for a bad option;
// every failure is explained on the standard error stream.
int run_exchange_command(const CommandLine& line);

// The jobs' part of --help.
const char* exchange_usage();

// The file name for a level in an --export-png pattern: "%d" or "%0Nd"
// (N 1-9) stand for the level number, "%%" for "%". False when the
// pattern holds any other "%" or, with `needs_number`, no number at all.
bool valid_level_pattern(const std::string& pattern, bool needs_number);
std::string level_file_name(const std::string& pattern, int level);
