// Replacing a file as a whole: by a new file renamed over the old one where
// that keeps the file as it was, else by a rewrite in place guarded by a
// recovery copy. Any failure removes the temporary file.
#include "image/file_replace.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The browser's file system (Emscripten) keeps no extended attributes.
#if defined(__EMSCRIPTEN__)
#define MMEDIT_HAVE_XATTR 0
#else
#define MMEDIT_HAVE_XATTR 1
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Extended attributes beyond these sizes are not copied (no file system
// keeps larger ones); such a file is rewritten in place instead.
#if MMEDIT_HAVE_XATTR
constexpr ssize_t XATTR_LIST_MAX_BYTES = 64 * 1024;
constexpr ssize_t XATTR_VALUE_MAX_BYTES = 64 * 1024;
#endif
constexpr int RECOVERY_NAME_TRIES = 100;

long posix_write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int posix_fsetxattr(int fd, const char* name, const void* value, size_t size) {
#if MMEDIT_HAVE_XATTR
    return ::fsetxattr(fd, name, value, size, 0);
#else
    (void)fd, (void)name, (void)value, (void)size;
    errno = ENOTSUP;
    return -1;
#endif
}
int posix_open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags | O_CLOEXEC, mode);
}

// The file a path names: a symbolic link is followed to its final target so
// the link itself survives the rename.
std::string resolve_target(const char* path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n < 0) return current;
        target[n] = '\0';
        if (target[0] == '/') {
            current = target;
        } else {
            const size_t slash = current.rfind('/');
            current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) +
                      target;
        }
    }
    return current;
}

bool write_all(const FileSystemCalls& calls, int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const long n = calls.write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The extended attributes of `path` (names and values, the ACLs among
// them); false when they cannot be read whole.
struct Attribute {
    std::string name;
    std::vector<char> value;
};

bool read_attributes(const std::string& path, std::vector<Attribute>& attributes) {
#if !MMEDIT_HAVE_XATTR
    (void)path, (void)attributes;
    return true;
#else
    const ssize_t list_size = ::listxattr(path.c_str(), nullptr, 0);
    if (list_size < 0) return errno == ENOTSUP;  // a file system without them: nothing to keep
    if (list_size == 0) return true;
    if (list_size > XATTR_LIST_MAX_BYTES) return false;
    std::vector<char> names(static_cast<size_t>(list_size));
    const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
    if (got < 0 || got > list_size) return false;
    for (size_t at = 0; at < static_cast<size_t>(got);) {
        Attribute attribute;
        attribute.name = std::string(names.data() + at);
        at += attribute.name.size() + 1;
        const ssize_t size = ::getxattr(path.c_str(), attribute.name.c_str(), nullptr, 0);
        if (size < 0 || size > XATTR_VALUE_MAX_BYTES) return false;
        attribute.value.resize(static_cast<size_t>(size));
        const ssize_t value_size = ::getxattr(path.c_str(), attribute.name.c_str(),
                                              attribute.value.data(), attribute.value.size());
        if (value_size != size) return false;
        attributes.push_back(std::move(attribute));
    }
    return true;
#endif
}

std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    const passwd* entry = ::getpwuid(::geteuid());
    if (entry && entry->pw_dir && entry->pw_dir[0] == '/') return entry->pw_dir;
    return std::string();
}

// Makes every missing folder of `path`, private to the user.
bool make_folders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The new contents written whole to a fresh file in the recovery folder,
// named after the file and the time: NAME.saving-YYYYMMDD-HHMMSS[-N].
// Returns its path, or an empty string when it could not be written.
std::string write_recovery_copy(const FileSystemCalls& calls, const std::string& target,
                                const std::vector<uint8_t>& contents) {
    const std::string folder = recovery_folder();
    if (folder.empty() || !make_folders(folder)) return std::string();
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = folder + "/" + base_name(target) + ".saving-" + stamp;
    for (int attempt = 0; attempt < RECOVERY_NAME_TRIES; ++attempt) {
        const std::string name = attempt == 0 ? stem : stem + "-" + std::to_string(attempt + 1);
        const int fd = calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return std::string();
        bool ok = write_all(calls, fd, contents.data(), contents.size());
        ok = ok && calls.fsync(fd) == 0;
        ok = calls.close(fd) == 0 && ok;
        if (ok) return name;
        ::unlink(name.c_str());
        return std::string();
    }
    return std::string();
}

// The rewrite in place: the file keeps its inode, and with it its links,
// owner, group, permissions and attributes.
int rewrite_in_place(const FileSystemCalls& calls, const std::string& target,
                     const std::vector<uint8_t>& contents) {
    const std::string copy = write_recovery_copy(calls, target, contents);
    if (copy.empty()) return 0;
    const int fd = calls.open(target.c_str(), O_WRONLY, 0);
    if (fd < 0) {
        ::unlink(copy.c_str());  // nothing was touched
        return 0;
    }
    bool ok = write_all(calls, fd, contents.data(), contents.size());
    ok = ok && calls.ftruncate(fd, static_cast<off_t>(contents.size())) == 0;
    ok = ok && calls.fsync(fd) == 0;
    ok = calls.close(fd) == 0 && ok;
    if (!ok) return 0;  // the recovery copy stays: it holds what the file was to be
    ::unlink(copy.c_str());
    return 1;
}

enum class RenameOutcome { DONE, FAILED, REWRITE_IN_PLACE };

// Gives the new file what the old one had; false when some of it cannot be.
bool keep_identity(const FileSystemCalls& calls, int fd, const struct stat& old_info,
                   const std::vector<Attribute>& attributes) {
    struct stat new_info;
    if (::fstat(fd, &new_info) != 0) return false;
    if ((new_info.st_uid != old_info.st_uid || new_info.st_gid != old_info.st_gid) &&
        calls.fchown(fd, old_info.st_uid, old_info.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-user-ID bits.
    if (::fchmod(fd, old_info.st_mode & 07777) != 0) return false;
    for (const Attribute& attribute : attributes) {
        if (calls.fsetxattr(fd, attribute.name.c_str(), attribute.value.data(),
                            attribute.value.size()) != 0)
            return false;
    }
#if MMEDIT_HAVE_XATTR
    // What the new file got that the old one did not have (an ACL inherited
    // from the directory's default) goes again.
    char names[4096];
    const ssize_t size = ::flistxattr(fd, names, sizeof names);
    if (size < 0) return errno == ENOTSUP;
    for (size_t at = 0; at < static_cast<size_t>(size);) {
        const std::string name(names + at);
        at += name.size() + 1;
        bool kept = false;
        for (const Attribute& attribute : attributes) kept = kept || attribute.name == name;
        if (!kept && ::fremovexattr(fd, name.c_str()) != 0) return false;
    }
#endif
    return true;
}

RenameOutcome replace_by_rename(const FileSystemCalls& calls, const std::string& target,
                                bool had_file, const struct stat& old_info,
                                const std::vector<uint8_t>& contents) {
    std::vector<Attribute> attributes;
    if (had_file && !read_attributes(target, attributes)) return RenameOutcome::REWRITE_IN_PLACE;

    const size_t slash = target.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string temporary = directory + ".mmedit-XXXXXX";
    const int fd = calls.mkstemp(temporary.data());
    if (fd < 0) {
        // The directory forbids a new file; the old one may still be written.
        return had_file && (errno == EACCES || errno == EPERM || errno == EROFS)
                   ? RenameOutcome::REWRITE_IN_PLACE
                   : RenameOutcome::FAILED;
    }
    RenameOutcome outcome = RenameOutcome::FAILED;
    bool ok = write_all(calls, fd, contents.data(), contents.size());
    if (ok && had_file && !keep_identity(calls, fd, old_info, attributes)) {
        ok = false;
        outcome = RenameOutcome::REWRITE_IN_PLACE;
    }
    if (ok && !had_file) {
        // mkstemp creates the file 0600; a new file gets the usual bits.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ok = ::fchmod(fd, 0666 & ~mask) == 0;
    }
    ok = ok && calls.fsync(fd) == 0;
    ok = calls.close(fd) == 0 && ok;
    if (ok && calls.rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        // A sticky directory keeps others' files from being renamed over.
        if (had_file && (errno == EPERM || errno == EACCES))
            outcome = RenameOutcome::REWRITE_IN_PLACE;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return outcome;
    }
    // Make the rename itself durable.
    const int dir_fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
    }
    return RenameOutcome::DONE;
}

}  // namespace

const FileSystemCalls POSIX_FILE_CALLS = {::mkstemp,       posix_write, ::fsync,
                                          ::close,         ::rename,    ::fchown,
                                          posix_fsetxattr, posix_open,  ::ftruncate};
const FileSystemCalls* file_system_calls = &POSIX_FILE_CALLS;

std::string recovery_folder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/mmedit";
    const std::string home = home_folder();
    return home.empty() ? std::string() : home + "/.local/state/mmedit";
}

int replace_file_contents(const char* path, const uint8_t* first, size_t first_size,
                          const uint8_t* second, size_t second_size) {
    const FileSystemCalls& calls = *file_system_calls;
    const std::string target = resolve_target(path);

    struct stat old_info {};
    const bool had_file = ::stat(target.c_str(), &old_info) == 0;
    if (had_file && !S_ISREG(old_info.st_mode)) return 0;  // never replace a directory or device
    // A file that may not be opened for writing is not replaced either,
    // though the directory would let a new one be renamed over it.
    if (had_file) {
        const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0) return 0;
        ::close(probe);
    }

    std::vector<uint8_t> contents;
    contents.reserve(first_size + second_size);
    contents.insert(contents.end(), first, first + first_size);
    if (second_size > 0) contents.insert(contents.end(), second, second + second_size);

    // A second hard link would keep the old contents after a rename.
    if (had_file && old_info.st_nlink > 1) return rewrite_in_place(calls, target, contents);
    switch (replace_by_rename(calls, target, had_file, old_info, contents)) {
    case RenameOutcome::DONE:
        return 1;
    case RenameOutcome::FAILED:
        return 0;
    case RenameOutcome::REWRITE_IN_PLACE:
        return rewrite_in_place(calls, target, contents);
    }
    return 0;
}
