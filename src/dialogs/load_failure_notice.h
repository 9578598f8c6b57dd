// The notice that a snapshot could not be opened: its name and why, for the
// snapshot chooser and for a start-up where nobody reads the standard error.
#pragma once
#include <string>

#include "image/snapshot_image.h"
#include "session/edit_session.h"

// Why the last load of the image's path failed, as the load gave it.
std::string load_failure_reason(const SnapshotImage& image);

// The notice's text: "Could not load", the path, and the reason in lines of
// at most 38 characters; `closing`, when not empty, after a blank line.
std::string load_failure_message(const SnapshotImage& image, const std::string& closing);

// The notice over the screen until a key is typed, then the screen as it was.
void notify_load_failure(EditSession& s, const std::string& closing = "");
