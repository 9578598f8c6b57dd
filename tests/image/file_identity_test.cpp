// Telling another program's change to a file from the file as remembered:
// rewritten with other bytes (also with its time put back), only touched,
// replaced by a copy of itself, removed, or swapped for a FIFO, which is
// judged without waiting for a writer.
#include "image/file_identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/editor_run.h"

namespace {

// 1 MiB, far above the 5000 or 5001 bytes the cases write, so size alone never reaches the limit
// here.
constexpr size_t LIMIT = 1 << 20;

// Reads the bytes and the file's details in two separate steps, which agree only because nothing
// else writes to the path in between. A failed stat is recorded and the function goes on, since
// ASSERT cannot be used where a value is returned.
FileIdentity identity_now(const std::string& path) {
    const std::vector<uint8_t> bytes = read_file(path);
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return file_identity(info, bytes.data(), bytes.size());
}

// Restores access and modification time to the nanosecond. The inode change time cannot be set
// this way: the call itself moves it to the present.
void set_time(const std::string& path, const struct stat& info) {
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileIdentity, TheBytesDecideWhetherTheFileChanged) {
    const std::vector<uint8_t> original(5000, 0x11);
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        DiskChange expected;
    } cases[] = {
        {"left alone", [](const std::string&) {}, DiskChange::SAME},
        {"one byte rewritten in place, its time put back",
         [&](const std::string& path) {
             // Taken before the write, since the write moves the modification time that is to be
             // put back.
             struct stat before {};
             ASSERT_EQ(::stat(path.c_str(), &before), 0);
             const int fd = ::open(path.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             // Turns the byte at offset 100 from 0x11 into 0x22. Length, inode and restored
             // modification time all match the remembered file, so a comparison of those alone
             // would miss it.
             ASSERT_EQ(::pwrite(fd, "\x22", 1, 100), 1);
             ::close(fd);
             set_time(path, before);
         },
         DiskChange::CHANGED},
        {"longer",
         [&](const std::string& path) {
             std::vector<uint8_t> longer = original;
             longer.push_back(0);
             ASSERT_TRUE(write_file(path, longer));
         },
         DiskChange::CHANGED},
        {"touched",
         [](const std::string& path) {
             struct stat info {};
             ASSERT_EQ(::stat(path.c_str(), &info), 0);
             // An explicit step of 100 seconds, because rewriting at once could land on the same
             // clock tick and leave the time equal.
             info.st_mtim.tv_sec -= 100;
             set_time(path, info);
         },
         DiskChange::TOUCHED},
        {"replaced by a copy of itself",
         [&](const std::string& path) {
             // Written beside the file and renamed over it, so the path leads to another inode
             // holding equal bytes.
             ASSERT_TRUE(write_file(path + ".new", original));
             ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
         },
         DiskChange::TOUCHED},
        {"removed", [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); },
         DiskChange::GONE},
        {"swapped for a FIFO",
         [](const std::string& path) {
             ASSERT_EQ(::unlink(path.c_str()), 0);
             // Opening a FIFO for reading normally blocks until a writer appears, and none ever
             // does here: a blocking open would hang the test.
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         },
         DiskChange::CHANGED},
        {"swapped for a directory",
         [](const std::string& path) {
             ASSERT_EQ(::unlink(path.c_str()), 0);
             ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
         },
         DiskChange::CHANGED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = make_temp_dir();
        const std::string path = dir + "/game.sna";
        ASSERT_TRUE(write_file(path, original));
        const FileIdentity remembered = identity_now(path);
        // An ASSERT that fails inside the change leaves only the lambda, so the comparison below
        // still runs in a test already marked as failed.
        c.change(path);
        EXPECT_EQ(disk_change_since(remembered, path.c_str(), LIMIT), c.expected);
        std::filesystem::remove_all(dir);
    }
}

TEST(FileIdentity, NothingRememberedIsNothingToCompare) {
    const std::string dir = make_temp_dir();
    ASSERT_TRUE(write_file(dir + "/game.sna", {1, 2, 3}));
    // The file exists and is readable, so the answer can only come from the empty identity.
    EXPECT_EQ(disk_change_since(FileIdentity{}, (dir + "/game.sna").c_str(), LIMIT),
              DiskChange::UNKNOWN);
    std::filesystem::remove_all(dir);
}

}  // namespace
