// Saving the image from a key press: the file written, the outcome told in
// a notice, the unsaved-changes flag cleared on success. Shared by the map
// editor's F2 and the teleport mode's; it uses only the session's image and
// state and the notices, so every screen above the dialogs may call it.
#pragma once

#include "session/edit_session.h"

void save_and_report(EditSession& s);
