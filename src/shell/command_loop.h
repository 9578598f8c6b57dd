// The map editor proper: reads one key at a time and carries out the command.
#pragma once

void run_command_loop();
