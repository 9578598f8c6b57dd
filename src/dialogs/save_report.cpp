#include "dialogs/save_report.h"

#include "dialogs/dialogs.h"
#include "dialogs/overwrite_question.h"

void save_and_report(EditSession& s) {
    // Another program's change to the file is not written over unasked; N
    // keeps this image in memory, as it is, and saves nothing.
    if (s.image.disk_change() == DiskChange::CHANGED &&
        !ask_yes_no(s, overwrite_question(s.image.path()).c_str()))
        return;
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
