// The map editor proper: reads one key at a time and carries out the command.
#pragma once

void run_command_loop();
void show_cursor();
void hide_cursor();
void save_and_report();
