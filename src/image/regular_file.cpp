/*
 * Reads a whole regular file into memory, refusing other kinds and files over a limit. The path is
 * judged by stat first, then the opened descriptor by fstat, and only after both are bytes read,
 * so the status handed back on success is that of the file the bytes came from. Once the file is
 * open, every way out closes it.
 */
#include "image/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

const char* file_kind_name(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISREG(mode)) return "a regular file";
    return "not a regular file";
}

RegularRead read_regular_file(const char* path, size_t limit, std::vector<uint8_t>& contents,
                              struct stat& info, std::string& kind) {
    kind.clear();
    if (::stat(path, &info) != 0)
        return errno == ENOENT ? RegularRead::MISSING : RegularRead::FAILED;
    if (!S_ISREG(info.st_mode)) {
        kind = file_kind_name(info.st_mode);
        return RegularRead::NOT_REGULAR;
    }
    // The limit is inclusive: a file of exactly that many bytes passes.
    if (static_cast<uint64_t>(info.st_size) > limit) return RegularRead::TOO_LARGE;
    // O_NONBLOCK keeps the open from waiting should a FIFO have taken the path since the stat.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? RegularRead::MISSING : RegularRead::FAILED;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return RegularRead::FAILED;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        kind = file_kind_name(info.st_mode);
        return RegularRead::NOT_REGULAR;
    }
    // The refusals above leave the caller's old contents alone; a failure from here on may leave
    // them partly filled.
    contents.clear();
    uint8_t block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return RegularRead::FAILED;
        }
        if (got == 0) break;
        // A file that grows while it is read is still held to the limit.
        if (contents.size() + static_cast<size_t>(got) > limit) {
            ::close(fd);
            return RegularRead::TOO_LARGE;
        }
        contents.insert(contents.end(), block, block + got);
    }
    ::close(fd);
    return RegularRead::OK;
}
