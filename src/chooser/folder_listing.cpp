#include "chooser/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "image/snapshot_formats.h"

namespace {

unsigned char folded(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

enum class EntryKind : uint8_t { FOLDER, FILE, OTHER };

// What the entry is, following a symbolic link; the type the directory
// gives is taken when it is a plain one. A dangling link counts as a file
// (opening it says why it fails); a pipe, socket or device is neither, so
// that opening one can never wait for a writer.
EntryKind kind_of(int folder_fd, const dirent& entry) {
#ifdef DT_DIR
    switch (entry.d_type) {
    case DT_DIR:
        return EntryKind::FOLDER;
    case DT_REG:
        return EntryKind::FILE;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::OTHER;
    }
#endif
    struct stat info {};
    if (::fstatat(folder_fd, entry.d_name, &info, 0) != 0) return EntryKind::FILE;
    if (S_ISDIR(info.st_mode)) return EntryKind::FOLDER;
    return S_ISREG(info.st_mode) ? EntryKind::FILE : EntryKind::OTHER;
}

// Keeps the `limit` entries that come first in the listing's order, in a
// heap whose top is the last of them.
class FirstEntries {
public:
    explicit FirstEntries(size_t limit) : limit_(limit) {}

    void offer(FolderEntry entry, size_t& left_out) {
        if (limit_ == 0) {
            ++left_out;
            return;
        }
        if (heap_.size() < limit_) {
            heap_.push_back(std::move(entry));
            std::push_heap(heap_.begin(), heap_.end(), listed_before);
            return;
        }
        ++left_out;
        if (!listed_before(entry, heap_.front())) return;
        std::pop_heap(heap_.begin(), heap_.end(), listed_before);
        heap_.back() = std::move(entry);
        std::push_heap(heap_.begin(), heap_.end(), listed_before);
    }

    std::vector<FolderEntry> in_order() {
        std::sort_heap(heap_.begin(), heap_.end(), listed_before);
        return std::move(heap_);
    }

private:
    size_t limit_;
    std::vector<FolderEntry> heap_;
};

}  // namespace

bool listed_before(const FolderEntry& a, const FolderEntry& b) {
    if (a.folder != b.folder) return a.folder;
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = folded(a.name[i]), y = folded(b.name[i]);
        if (x != y) return x < y;
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;
}

FolderListing list_folder(const std::string& folder, size_t max_entries, size_t max_examined) {
    FolderListing listing;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        listing.error = std::strerror(errno);
        return listing;
    }
    const int fd = ::dirfd(dir);
    FirstEntries first(max_entries);
    size_t examined = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) listing.error = std::strerror(errno);
            break;
        }
        if (examined == max_examined) {
            listing.examination_cut = true;
            break;
        }
        ++examined;
        if (entry->d_name[0] == '.') continue;  // ".", ".." and hidden entries
        const EntryKind kind = kind_of(fd, *entry);
        if (kind == EntryKind::OTHER) continue;
        if (kind == EntryKind::FILE && !format_named_by(entry->d_name)) continue;
        first.offer(FolderEntry{entry->d_name, kind == EntryKind::FOLDER}, listing.left_out);
    }
    ::closedir(dir);
    listing.entries = first.in_order();
    return listing;
}
