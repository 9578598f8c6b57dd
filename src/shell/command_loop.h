// The map editor proper: reads one key at a time and carries out the command.
#pragma once

#include "session/edit_session.h"

void run_command_loop(EditSession& s);
