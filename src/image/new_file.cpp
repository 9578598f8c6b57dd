#include "image/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr mode_t PRIVATE_MODE = 0600;
constexpr int TEMPORARY_NAME_TRIES = 100;

bool write_all(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Gives the temporary file its name without replacing anything there.
int link_into_place(const std::string& temporary, const std::string& path) {
    if (::link(temporary.c_str(), path.c_str()) == 0) return 0;
    const int link_error = errno;
#if defined(RENAME_NOREPLACE)
    // A file system without hard links may still rename without replacing.
    if (link_error != EEXIST &&
        ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
#endif
    return link_error;
}

}  // namespace

mode_t copy_mode_of(const char* original) {
    struct stat info {};
    if (::stat(original, &info) != 0) return PRIVATE_MODE;
    return static_cast<mode_t>(info.st_mode & 0666);
}

int write_new_file(const std::string& path, const uint8_t* data, size_t size, mode_t mode) {
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) return EEXIST;
    std::string temporary;
    int fd = -1;
    for (int k = 1; fd < 0 && k <= TEMPORARY_NAME_TRIES; ++k) {
        temporary = path + ".tmp" + (k > 1 ? "-" + std::to_string(k) : std::string());
        // The umask applies to `mode` here, as it would to any new file.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode & 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    bool ok = write_all(fd, data, size);
    int error = ok ? 0 : (errno ? errno : EIO);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) error = link_into_place(temporary, path);
    ::unlink(temporary.c_str());  // gone after a rename too: then nothing happens
    return error;
}
