// The editor's entry: command line, snapshot load, video mode kept and set
// again at exit, input probes, display selection, then the command loop.
#pragma once
#include <cstdint>

extern uint16_t saved_video_mode;

// Returns the process exit status: 0 after a quit, 1 after a start-up failure.
int mmedit_main(int argc, char** argv);

void restore_video_at_exit();
