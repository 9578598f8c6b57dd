// Replacing a file as a whole: write a new file beside it, flush it to disk,
// rename it over the old name. Until the rename the old file is untouched;
// after it the new contents are complete. Any failure removes the new file.
#include "image/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

long posix_write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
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

}  // namespace

const FileSystemCalls POSIX_FILE_CALLS = {::mkstemp, posix_write, ::fsync, ::close, ::rename};
const FileSystemCalls* file_system_calls = &POSIX_FILE_CALLS;

int replace_file_contents(const char* path, const uint8_t* first, size_t first_size,
                          const uint8_t* second, size_t second_size) {
    const FileSystemCalls& calls = *file_system_calls;
    const std::string target = resolve_target(path);
    const size_t slash = target.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string temporary = directory + ".mmedit-XXXXXX";

    struct stat old_info;
    const bool had_file = ::stat(target.c_str(), &old_info) == 0;
    if (had_file && !S_ISREG(old_info.st_mode)) return 0;  // never replace a directory or device
    // A file that may not be opened for writing is not replaced either,
    // though the directory would let a new one be renamed over it.
    if (had_file) {
        const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0) return 0;
        ::close(probe);
    }

    const int fd = calls.mkstemp(temporary.data());
    if (fd < 0) return 0;
    bool ok = write_all(calls, fd, first, first_size) &&
              (second_size == 0 || write_all(calls, fd, second, second_size));
    // mkstemp creates the file 0600; give it the old file's bits, or the
    // usual ones for a new file.
    if (ok) {
        mode_t mode = had_file ? (old_info.st_mode & 07777) : 0;
        if (!had_file) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        // Keep the old file's owner where we may (a root user saving someone
        // else's snapshot); a refusal is no reason to fail the save.
        if (had_file && (old_info.st_uid != ::geteuid() || old_info.st_gid != ::getegid())) {
            if (::fchown(fd, old_info.st_uid, old_info.st_gid) != 0) {
                // Not allowed: the new file stays ours.
            }
        }
        ok = ::fchmod(fd, mode) == 0;
    }
    ok = ok && calls.fsync(fd) == 0;
    ok = calls.close(fd) == 0 && ok;
    ok = ok && calls.rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return 0;
    }
    // Make the rename itself durable.
    const int dir_fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
    }
    return 1;
}
