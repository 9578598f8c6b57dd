// What the snapshot chooser offers in a folder: its sub-folders and the files
// named as snapshots of a format the editor reads (by the format table's
// extensions, in any case), folders first, each group in name order. Hidden
// entries (a leading dot) and what is neither a folder nor a file (a pipe,
// a socket, a device) are left out. The listing is bounded: at most
// `max_entries` are kept (the first in that order) and at most
// MAX_EXAMINED_ENTRIES of the folder are looked at, so that a huge folder
// neither hangs the chooser nor fills the memory.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

inline constexpr size_t MAX_LISTED_ENTRIES = 1000;
inline constexpr size_t MAX_EXAMINED_ENTRIES = 1000000;

struct FolderEntry {
    std::string name;  // as the file system has it
    bool folder = false;
};

struct FolderListing {
    std::vector<FolderEntry> entries;
    // Entries that would be listed but were over the cap.
    size_t left_out = 0;
    // The folder held more than MAX_EXAMINED_ENTRIES: the rest was not looked at.
    bool examination_cut = false;
    // Why the folder could not be read ("Permission denied"); empty when it was.
    std::string error;
};

FolderListing list_folder(const std::string& folder, size_t max_entries = MAX_LISTED_ENTRIES,
                          size_t max_examined = MAX_EXAMINED_ENTRIES);

// The listing's order: folders first, then by name without regard to case
// (ASCII letters), then byte by byte.
bool listed_before(const FolderEntry& a, const FolderEntry& b);
