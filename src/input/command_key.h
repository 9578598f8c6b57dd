// The next key or mouse button, waiting for it with the pointer shown.
#pragma once

#include "session/edit_session.h"
#include "input/key_codes.h"

KeyCode read_command_key(EditSession& s);
