// The private folder of one editor's play-test copies,
// $TMPDIR/mmedit-play-XXXXXX (0700), held by an advisory lock (flock) on
// the folder for as long as the editor runs. A folder whose lock nobody
// holds belongs to an editor that no longer runs (killed, or ended by the
// power going): the next editor to start removes it with its copies.
//
// The copies are numbered play-1, play-2, ... in the folder; their removal
// at the end has a form that a signal handler may run, for a crash.
#pragma once
#include <string>

// $TMPDIR when it is an absolute path, else /tmp; no trailing slash.
std::string play_test_base_folder();

// Makes and locks the folder on first use; its path, or "" when it cannot
// be made.
const std::string& play_test_folder();

// The path of the next copy in the folder, with `extension` (".sna").
std::string next_play_test_copy(const char* extension);

// Removes every copy and the folder and lets go of the lock. Safe to call
// more than once; the next play_test_folder() makes a new one.
void remove_play_test_folder();

// The same with only what a signal handler may do (unlinkat, rmdir).
void remove_play_test_folder_in_signal_handler();

// Removes the folders under `base` that no running editor holds, with the
// copies in them; only the user's own folders, never a link. Returns how
// many went.
int remove_stale_play_test_folders(const std::string& base);
