// Replacing a file's contents without ever leaving it half written, and
// without changing which file it is.
//
// The usual way: the new contents go to a fresh file in the same directory,
// which gets the old file's permission bits, owner, group and extended
// attributes (ACLs among them), is flushed to disk and renamed over the old
// one. Until the rename the old file is untouched; after it the new
// contents are complete.
//
// A rename makes a new file, so where that cannot keep the file as it was
// (it has more than one hard link, its owner or group cannot be given to
// the new file, its attributes cannot be copied, or the directory forbids
// the new file or the rename) the file is rewritten in place instead:
// first the new contents are written whole to a recovery copy in
// $XDG_STATE_HOME/mmedit/ (~/.local/state/mmedit/ by default), then the
// file gets them in one write, is cut to their length and flushed, and the
// copy is removed. Should the rewrite fail half way, the copy holds what
// the file was to become. Without a recovery copy no rewrite is begun.
//
// The system calls are reached through a table so that a test can make any
// of them fail.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct FileSystemCalls {
    int (*mkstemp)(char* name_template);
    long (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fsetxattr)(int fd, const char* name, const void* value, size_t size);
    // open(2) with O_CLOEXEC added: the file rewritten in place, the
    // recovery copy (made with O_CREAT | O_EXCL).
    int (*open)(const char* path, int flags, mode_t mode);
    int (*ftruncate)(int fd, off_t length);
};

extern const FileSystemCalls POSIX_FILE_CALLS;
// The table every replace uses; tests point it elsewhere.
extern const FileSystemCalls* file_system_calls;

// Writes first[0..first_size) then second[0..second_size) as the new contents
// of path. Follows a symbolic link to the file it names and keeps the link.
// An existing file that is not a regular file, or that may not be opened
// for writing, is not replaced. Returns non-zero on success; on a failure
// no temporary file is left and path is as it was, except after a failed
// rewrite in place, when the recovery copy is kept.
int replace_file_contents(const char* path, const uint8_t* first, size_t first_size,
                          const uint8_t* second, size_t second_size);

// The folder of recovery copies: $XDG_STATE_HOME/mmedit (when that is an
// absolute path), else ~/.local/state/mmedit. Empty when there is no home.
std::string recovery_folder();
