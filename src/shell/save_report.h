// Saving the image from a key press: the file written, the outcome told in
// a notice, the unsaved-changes flag cleared on success. A leaf of the shell
// that the command loop and the sub-modes share; it uses only the image, the
// dialogs and the editor state.
#pragma once

void save_and_report();
