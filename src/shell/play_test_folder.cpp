#include "shell/play_test_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char FOLDER_PREFIX[] = "mmedit-play-";
constexpr char COPY_PREFIX[] = "play-";
constexpr const char* COPY_EXTENSIONS[] = {".sna", ".z80", ".szx"};
constexpr int MAKE_TRIES = 10;
constexpr size_t PATH_BYTES = 4096;

std::string folder;
int folder_fd = -1;  // holds the lock
// How many copies were numbered: play-1 to play-<copies>.
volatile unsigned copies = 0;
// The folder's path for the signal handler, made when the folder is.
char folder_path[PATH_BYTES] = "";

// Takes the lock of the folder open as `fd` without waiting; true when no
// one else holds it.
bool take_lock(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Removes every file in the folder open as `fd` (no sub-folders are made
// there), then the folder at `path`.
void empty_and_remove(int fd, const std::string& path) {
    const int listing = ::dup(fd);
    if (listing >= 0) {
        DIR* entries = ::fdopendir(listing);
        if (!entries) {
            ::close(listing);
        } else {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(entries)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(entries);
            for (const std::string& name : names) ::unlinkat(fd, name.c_str(), 0);
        }
    }
    ::rmdir(path.c_str());
}

bool make_folder() {
    std::string pattern = play_test_base_folder() + "/" + FOLDER_PREFIX + "XXXXXX";
    if (pattern.size() + 1 > PATH_BYTES) return false;
    for (int attempt = 0; attempt < MAKE_TRIES; ++attempt) {
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr) return false;
        const std::string made = buffer.data();
        const int fd = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;  // already taken for stale by another editor
        // Another editor starting now may have found it unlocked and be
        // removing it: then it is no longer at its name, and another is made.
        struct stat opened {
        }, named{};
        // A file system without locks keeps the folder unlocked, and so
        // open to removal by a later editor's start.
        const bool locked = take_lock(fd) || errno != EWOULDBLOCK;
        if (locked && ::fstat(fd, &opened) == 0 && ::stat(made.c_str(), &named) == 0 &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev && opened.st_nlink > 0) {
            folder = made;
            folder_fd = fd;
            std::memcpy(folder_path, made.c_str(), made.size() + 1);
            copies = 0;
            return true;
        }
        ::close(fd);
    }
    return false;
}

// Appends the decimal digits of `value`; signal-safe.
size_t put_number(char* at, unsigned value) {
    char digits[16];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (size_t i = 0; i < count; ++i) at[i] = digits[count - 1 - i];
    return count;
}

}  // namespace

std::string play_test_base_folder() {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string base = tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

const std::string& play_test_folder() {
    if (folder.empty()) make_folder();
    return folder;
}

std::string next_play_test_copy(const char* extension) {
    if (play_test_folder().empty()) return "";
    copies = copies + 1;
    return folder + "/" + COPY_PREFIX + std::to_string(copies) + extension;
}

void remove_play_test_folder() {
    if (folder.empty()) return;
    empty_and_remove(folder_fd, folder);
    ::close(folder_fd);
    folder_fd = -1;
    folder.clear();
    folder_path[0] = '\0';
    copies = 0;
}

void remove_play_test_folder_in_signal_handler() {
    if (folder_fd < 0 || folder_path[0] == '\0') return;
    char name[64];
    const unsigned count = copies;
    for (unsigned k = 1; k <= count; ++k) {
        for (const char* extension : COPY_EXTENSIONS) {
            size_t at = 0;
            std::memcpy(name, COPY_PREFIX, sizeof COPY_PREFIX - 1);
            at += sizeof COPY_PREFIX - 1;
            at += put_number(name + at, k);
            const size_t length = std::strlen(extension);
            std::memcpy(name + at, extension, length + 1);
            ::unlinkat(folder_fd, name, 0);
        }
    }
    ::rmdir(folder_path);
}

int remove_stale_play_test_folders(const std::string& base) {
    DIR* entries = ::opendir(base.c_str());
    if (!entries) return 0;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name.compare(0, sizeof FOLDER_PREFIX - 1, FOLDER_PREFIX) == 0 &&
            name.size() > sizeof FOLDER_PREFIX - 1)
            candidates.push_back(base + "/" + name);
    }
    ::closedir(entries);
    int removed = 0;
    for (const std::string& path : candidates) {
        if (path == folder) continue;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_ino == info.st_ino &&
            opened.st_dev == info.st_dev && take_lock(fd)) {
            empty_and_remove(fd, path);
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}
