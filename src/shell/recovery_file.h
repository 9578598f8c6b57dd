// The unsaved image kept when the editor is ended from outside: written in
// the snapshot's own format to NAME.recovered-YYYYMMDD-HHMMSS.EXT beside the
// snapshot, or, when that folder cannot take it, in the user's state folder
// ($XDG_STATE_HOME/mmedit, by default ~/.local/state/mmedit). Never over the
// snapshot, never over an earlier recovery file.
#pragma once
#include <ctime>
#include <string>

#include "session/edit_session.h"

// The recovery file's name for `snapshot` (a path) in `folder` (empty: the
// snapshot's own folder) at local time `when`, with `extension` (".sna").
std::string recovery_file_path(const std::string& snapshot, const std::string& folder,
                               const char* extension, const std::tm& when);

// $XDG_STATE_HOME/mmedit (when absolute), else $HOME/.local/state/mmedit;
// empty when neither can be told.
std::string recovery_state_folder();

// With unsaved changes, writes the recovery file and says on standard error
// where it went (or that it could not be written). Nothing without changes.
void write_recovery_file(EditSession& s);
