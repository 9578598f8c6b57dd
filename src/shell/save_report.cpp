#include "shell/save_report.h"

#include "dialogs/dialogs.h"
#include "image/snapshot_image.h"
#include "shell/editor_state.h"

void save_and_report() {
    if (!save_snapshot()) {
        notify("Failed to save snapshot");
        return;
    }
    notify("Saved.");
    changed = 0;
}
