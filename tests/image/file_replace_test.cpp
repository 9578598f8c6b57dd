// Replacing a file keeps it the file it was: a rename where the new file can
// be given everything the old one had, else a rewrite in place behind a
// recovery copy. Checked through the file system itself (inode, links,
// owner, attributes) and with the system calls made to fail.
#include "image/file_replace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/editor_run.h"

namespace {

constexpr uid_t NOBODY = 65534;
constexpr uid_t OTHER_USER = 1;  // daemon

std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 9));
    return bytes;
}

struct stat stat_of(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(dir)) return names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    return names;
}

std::vector<char> attribute(const std::string& path, const char* name) {
    std::vector<char> value(4096);
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(size < 0 ? 0 : static_cast<size_t>(size));
    return value;
}

// An access ACL in the kernel's extended-attribute form: a version word,
// then (tag, permissions, id) entries.
std::vector<char> access_acl(uint32_t extra_user) {
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const uint32_t version = 2;
    const Entry entries[] = {
        {0x01, 6, 0xFFFFFFFF},  // owner rw
        {0x02, 6, extra_user},  // that user rw
        {0x04, 4, 0xFFFFFFFF},  // group r
        {0x10, 6, 0xFFFFFFFF},  // mask rw
        {0x20, 4, 0xFFFFFFFF},  // others r
    };
    std::vector<char> value(sizeof version + sizeof entries);
    std::memcpy(value.data(), &version, sizeof version);
    std::memcpy(value.data() + sizeof version, entries, sizeof entries);
    return value;
}

int replace(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Split in two, as the snapshot's image and its tail come.
    const size_t half = bytes.size() / 2;
    return replace_file_contents(path.c_str(), bytes.data(), half, bytes.data() + half,
                                 bytes.size() - half);
}

class FileReplace : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir();
        state = make_temp_dir();
        ASSERT_FALSE(dir.empty() || state.empty());
        // Open to the unprivileged user of some cases.
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(state.c_str(), 0777), 0);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        path = dir + "/game.sna";
        ASSERT_TRUE(write_file(path, old_bytes));
    }
    void TearDown() override {
        file_system_calls = &POSIX_FILE_CALLS;
        ::unsetenv("XDG_STATE_HOME");
        ::chmod(dir.c_str(), 0700);
        std::filesystem::remove_all(dir);
        std::filesystem::remove_all(state);
    }

    // Nothing beside the file but what the test made, and no recovery copy.
    void expect_nothing_left(size_t files_in_dir = 1) {
        EXPECT_EQ(names_in(dir).size(), files_in_dir);
        EXPECT_TRUE(names_in(state).empty());
    }

    std::string dir, state, path;
    const std::vector<uint8_t> old_bytes = pattern(49179, 1);
    const std::vector<uint8_t> new_bytes = pattern(49179 + 300, 2);
};

TEST_F(FileReplace, AnOrdinaryFileIsReplacedByRename) {
    const ino_t before = stat_of(path).st_ino;
    ASSERT_EQ(replace(path, new_bytes), 1);
    EXPECT_EQ(read_file(path), new_bytes);
    EXPECT_NE(stat_of(path).st_ino, before);
    expect_nothing_left();
}

TEST_F(FileReplace, ASecondHardLinkSeesTheNewContents) {
    const std::string link = dir + "/other-name.sna";
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    const ino_t before = stat_of(path).st_ino;
    ASSERT_EQ(replace(path, new_bytes), 1);
    EXPECT_EQ(read_file(path), new_bytes);
    EXPECT_EQ(read_file(link), new_bytes);
    EXPECT_EQ(stat_of(path).st_ino, before);
    EXPECT_EQ(stat_of(path).st_nlink, 2u);
    // Shorter contents cut the file to their length.
    const std::vector<uint8_t> shorter = pattern(1000, 3);
    ASSERT_EQ(replace(link, shorter), 1);
    EXPECT_EQ(read_file(path), shorter);
    expect_nothing_left(2);
}

TEST_F(FileReplace, ExtendedAttributesAndTheAclAreKept) {
    if (::setxattr(path.c_str(), "user.note", "level 3", 7, 0) != 0)
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    const std::vector<char> acl = access_acl(NOBODY);
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
    const mode_t mode = stat_of(path).st_mode & 07777;
    ASSERT_EQ(replace(path, new_bytes), 1);
    EXPECT_EQ(read_file(path), new_bytes);
    EXPECT_EQ(attribute(path, "user.note"), (std::vector<char>{'l', 'e', 'v', 'e', 'l', ' ', '3'}));
    EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl);
    EXPECT_EQ(stat_of(path).st_mode & 07777, mode);
    expect_nothing_left();
}

// A new file inherits the directory's default ACL; the saved file has only
// what the old one had.
TEST_F(FileReplace, ADirectorysDefaultAclIsNotAddedToTheFile) {
    const std::vector<char> acl = access_acl(NOBODY);
    if (::setxattr(dir.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
    ASSERT_EQ(replace(path, new_bytes), 1);
    EXPECT_EQ(read_file(path), new_bytes);
    EXPECT_TRUE(attribute(path, "system.posix_acl_access").empty());
    expect_nothing_left();
}

int refusing_fchown(int, uid_t, gid_t) {
    errno = EPERM;
    return -1;
}
int refusing_fsetxattr(int, const char*, const void*, size_t) {
    errno = EPERM;
    return -1;
}

// Where the new file cannot be given the old one's owner or attributes, the
// file is rewritten in place and keeps them.
TEST_F(FileReplace, WhatARenameCannotKeepLeadsToARewriteInPlace) {
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), OTHER_USER, OTHER_USER), 0);
    }
    const bool attributes = ::setxattr(path.c_str(), "user.note", "x", 1, 0) == 0;
    if (!root && !attributes) GTEST_SKIP() << "neither another owner nor attributes to keep";

    FileSystemCalls calls = POSIX_FILE_CALLS;
    calls.fchown = refusing_fchown;
    calls.fsetxattr = refusing_fsetxattr;
    file_system_calls = &calls;
    const ino_t before = stat_of(path).st_ino;
    ASSERT_EQ(replace(path, new_bytes), 1);
    EXPECT_EQ(read_file(path), new_bytes);
    EXPECT_EQ(stat_of(path).st_ino, before);
    if (root) {
        EXPECT_EQ(stat_of(path).st_uid, OTHER_USER);
    }
    if (attributes) {
        EXPECT_EQ(attribute(path, "user.note"), std::vector<char>{'x'});
    }
    expect_nothing_left();
}

// Runs `body` as the unprivileged user `nobody` in a child (as the caller
// itself when not root); the child's exit status is the result.
template <typename Body>
void expect_as_nobody(Body body) {
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) std::_Exit(3);
            std::_Exit(body());
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FileReplace, AWritableFileInADirectoryThatForbidsNewFiles) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), NOBODY, NOBODY), 0);
    }
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    const ino_t before = stat_of(path).st_ino;
    expect_as_nobody([&] { return replace(path, new_bytes) == 1 ? 0 : 1; });
    EXPECT_EQ(read_file(path), new_bytes);
    EXPECT_EQ(stat_of(path).st_ino, before);
    expect_nothing_left();
}

TEST_F(FileReplace, AnotherUsersWritableFileInAStickyDirectory) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can set up another user's file";
    ASSERT_EQ(::chown(path.c_str(), OTHER_USER, OTHER_USER), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    const ino_t before = stat_of(path).st_ino;
    expect_as_nobody([&] { return replace(path, new_bytes) == 1 ? 0 : 1; });
    EXPECT_EQ(read_file(path), new_bytes);
    EXPECT_EQ(stat_of(path).st_ino, before);
    EXPECT_EQ(stat_of(path).st_uid, OTHER_USER);
    expect_nothing_left();
}

int failing_ftruncate(int, off_t) {
    errno = EIO;
    return -1;
}
int opens = 0;
int second_open_fails(const char* name, int flags, mode_t mode) {
    if (++opens == 2) {
        errno = EACCES;
        return -1;
    }
    return POSIX_FILE_CALLS.open(name, flags, mode);
}

// A rewrite that fails after it began leaves the recovery copy with the new
// contents; one that fails before leaves the file and no copy.
TEST_F(FileReplace, ATornRewriteLeavesTheRecoveryCopy) {
    const std::string link = dir + "/link.sna";
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);  // forces the rewrite

    FileSystemCalls calls = POSIX_FILE_CALLS;
    calls.open = second_open_fails;  // the file itself will not open
    file_system_calls = &calls;
    EXPECT_EQ(replace(path, new_bytes), 0);
    EXPECT_EQ(read_file(path), old_bytes);
    expect_nothing_left(2);

    calls = POSIX_FILE_CALLS;
    calls.ftruncate = failing_ftruncate;
    EXPECT_EQ(replace(path, new_bytes), 0);
    const std::vector<std::string> copies = names_in(state + "/mmedit");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].rfind("game.sna.saving-", 0), 0u) << copies[0];
    EXPECT_EQ(read_file(state + "/mmedit/" + copies[0]), new_bytes);
}

TEST_F(FileReplace, NoRewriteBeginsWithoutARecoveryCopy) {
    const std::string link = dir + "/link.sna";
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(write_file(state + "/mmedit", {}));  // a file where the folder would be
    EXPECT_EQ(replace(path, new_bytes), 0);
    EXPECT_EQ(read_file(path), old_bytes);
    EXPECT_EQ(names_in(dir).size(), 2u);
}

// Under a real file-size limit smaller than the contents (SIGXFSZ ignored,
// as the editor has it) neither way of saving touches the file: the copy or
// the temporary file fails first and is removed.
TEST_F(FileReplace, AFileSizeLimitFailsTheSaveAndLeavesEverything) {
    const std::string link = dir + "/link.sna";
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "rewrite in place" : "rename");
        if (linked) {
            ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
        }
        EXPECT_EXIT(
            {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                limit.rlim_cur = limit.rlim_max = 40 * 1024;
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
                std::_Exit(replace(path, new_bytes) == 0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(read_file(path), old_bytes);
        expect_nothing_left(linked ? 2 : 1);
    }
}

TEST(RecoveryFolder, FollowsXdgStateHomeElseTheHome) {
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    ::setenv("HOME", "/home/morris", 1);
    ::setenv("XDG_STATE_HOME", "/var/state", 1);
    EXPECT_EQ(recovery_folder(), "/var/state/mmedit");
    ::setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored
    EXPECT_EQ(recovery_folder(), "/home/morris/.local/state/mmedit");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(recovery_folder(), "/home/morris/.local/state/mmedit");
    if (home)
        ::setenv("HOME", saved_home.c_str(), 1);
    else
        ::unsetenv("HOME");
}

}  // namespace
