#include "shell/save_report.h"

#include "dialogs/dialogs.h"
#include "image/edit_history.h"
#include "image/snapshot_image.h"
#include "shell/editor_state.h"

void save_and_report() {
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
