// The next key or mouse button, waiting for it with the pointer shown.
#pragma once

#include "input/key_codes.h"
#include "session/edit_session.h"

KeyCode read_command_key(EditSession& s);
