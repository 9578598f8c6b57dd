// The editor's entry: command line, snapshot load, video mode kept and set
// again at exit, input probes, display selection, then the command loop, all
// on the PC it is given.
#pragma once
#include "pc/pc.h"
#include "session/command_line.h"

// Returns the process exit status: 0 after a quit, 1 after a start-up failure.
int mmedit_main(Pc& pc, const CommandLine& line);
