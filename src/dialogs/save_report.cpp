#include "dialogs/save_report.h"

#include "dialogs/dialogs.h"

void save_and_report(EditSession& s) {
    if (!s.image.save()) {
        notify(s, "Failed to save snapshot");
        return;
    }
    // The file now holds this image, also when the save is made in the
    // middle of a command (the teleport mode's F2) that goes on changing it.
    s.image.history().note_saved();
    notify(s, "Saved.");
    s.state.changed = 0;
}
