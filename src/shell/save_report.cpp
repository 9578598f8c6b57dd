#include "shell/save_report.h"

#include <string>

#include "dialogs/dialogs.h"
#include "image/edit_history.h"
#include "image/snapshot_image.h"
#include "shell/editor_state.h"
#include "shell/overwrite_question.h"

void save_and_report() {
    // Another program's change to the file is not written over unasked; N
    // keeps this image in memory, as it is, and saves nothing.
    if (snapshot_disk_change() == DiskChange::CHANGED &&
        !ask_yes_no(overwrite_question(snapshot_path).c_str()))
        return;
    if (!save_snapshot()) {
        notify("Failed to save snapshot");
        return;
    }
    // The file now holds this image, also when the save is made in the
    // middle of a command (the teleport mode's F2) that goes on changing it.
    note_image_saved();
    notify("Saved.");
    changed = 0;
}
