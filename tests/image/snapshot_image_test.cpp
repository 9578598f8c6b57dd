#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "image/file_replace.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"

namespace {

std::vector<uint8_t> pattern_file(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

class SnapshotImageFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir();
        path = dir + "/game.sna";
        image->set_path(path);
        state = make_temp_dir();
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
    void TearDown() override {
        file_system_calls = &POSIX_FILE_CALLS;
        ::unsetenv("XDG_STATE_HOME");
        std::filesystem::remove_all(dir);
        std::filesystem::remove_all(state);
    }
    std::unique_ptr<SnapshotImage> image = std::make_unique<SnapshotImage>();
    std::string dir, path, state;
};

TEST_F(SnapshotImageFile, AddressesMapToFileOffsetsAndWordsAreLittleEndian) {
    const auto file = pattern_file(SNAPSHOT_SIZE, 3);
    ASSERT_TRUE(write_file(path, file));
    ASSERT_TRUE(image->load());
    EXPECT_EQ(image->peek_byte(0x4000), file[27]);
    EXPECT_EQ(image->peek_byte(0xFFFF), file[49178]);
    EXPECT_EQ(image->peek_word(0x8000), file[27 + 0x4000] | (file[28 + 0x4000] << 8));

    image->poke_word(0x9000, 0x1234);
    EXPECT_EQ(image->peek_byte(0x9000), 0x34);
    EXPECT_EQ(image->peek_byte(0x9001), 0x12);
    EXPECT_EQ(image->peek_word(0x9000), 0x1234);
}

TEST_F(SnapshotImageFile, RomAddressesReadAsFFAndIgnoreWrites) {
    const auto file = pattern_file(SNAPSHOT_SIZE, 9);
    ASSERT_TRUE(write_file(path, file));
    ASSERT_TRUE(image->load());
    EXPECT_EQ(image->peek_byte(0x0000), 0xFF);
    EXPECT_EQ(image->peek_byte(0x3FFF), 0xFF);
    image->poke_byte(0x3FFF, 0);
    image->poke_word(0xFFFF, 0xABCD);  // the high byte would land at 0x0000
    EXPECT_EQ(image->peek_byte(0xFFFF), 0xCD);
    ASSERT_TRUE(image->save());
    auto expected = file;
    expected[49178] = 0xCD;
    EXPECT_EQ(read_file(path), expected);  // the header and everything else untouched
}

TEST_F(SnapshotImageFile, LoadNeedsAllBytesAndAFailedLoadLeavesTheImage) {
    ASSERT_TRUE(write_file(path, pattern_file(SNAPSHOT_SIZE, 1)));
    ASSERT_TRUE(image->load());
    const uint8_t before = image->peek_byte(0x4000);

    ASSERT_TRUE(write_file(path, pattern_file(SNAPSHOT_SIZE - 1, 200)));
    EXPECT_FALSE(image->load());
    EXPECT_EQ(image->peek_byte(0x4000), before);  // not replaced by the short file's bytes

    std::filesystem::remove(path);
    EXPECT_FALSE(image->load());
    EXPECT_EQ(image->peek_byte(0x4000), before);
}

// Every real snapshot comes back byte for byte, the 128K one with its tail.
TEST_F(SnapshotImageFile, RealSnapshotsSurviveLoadAndSave) {
    for (const auto& entry : std::filesystem::directory_iterator(MMEDIT_FIXTURE_DIR "/real-sna")) {
        if (entry.path().extension() != ".sna") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto original = read_file(entry.path());
        ASSERT_TRUE(write_file(path, original));
        ASSERT_TRUE(image->load());
        ASSERT_TRUE(image->save());
        EXPECT_EQ(read_file(path), original);
    }
}

TEST_F(SnapshotImageFile, LongerFileKeepsItsSurplusAcrossAnEdit) {
    auto original = pattern_file(SNAPSHOT_SIZE + 1000, 5);
    ASSERT_TRUE(write_file(path, original));
    ASSERT_TRUE(image->load());
    EXPECT_EQ(image->surplus_size(), 1000u);
    image->poke_byte(0x4000, 0x77);
    ASSERT_TRUE(image->save());
    original[27] = 0x77;
    EXPECT_EQ(read_file(path), original);
}

// Only a regular file is read as a snapshot: a FIFO with no writer (whose
// open would wait for ever), a device that never ends, a directory and a
// socket are refused before they are opened for reading, each with what it
// is named, and the image keeps what it held. In a child with an alarm, so
// that a hang fails the test instead of stopping it.
TEST(SnapshotImageDeathTest, ASpecialFileIsRefusedUnreadWithItsKind) {
    const std::string dir = make_temp_dir();
    ASSERT_EQ(::mkfifo((dir + "/fifo.sna").c_str(), 0600), 0);
    ASSERT_TRUE(std::filesystem::create_directory(dir + "/folder.sna"));
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = dir + "/socket.sna";
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::symlink((dir + "/fifo.sna").c_str(), (dir + "/link.sna").c_str());
    const struct {
        std::string path;
        const char* kind;
    } cases[] = {
        {dir + "/fifo.sna", "a FIFO"},
        {dir + "/link.sna", "a FIFO"},  // a link is followed to what it names
        {"/dev/zero", "a character device"},
        {dir + "/folder.sna", "a directory"},
        {socket_path, "a socket"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EXIT(
            {
                const auto image = std::make_unique<SnapshotImage>();
                ::alarm(20);  // a blocking open or an endless read ends the child here
                image->set_path(c.path);
                image->poke_byte(0x4000, 0x99);
                const bool loaded = image->load();
                const std::string& reason = image->load_error();
                std::_Exit(
                    !loaded && reason == std::string("it is ") + c.kind + ", not a regular file" &&
                            image->peek_byte(0x4000) == 0x99
                        ? 0
                        : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    ::close(server);
    std::filesystem::remove_all(dir);
}

// A larger regular file is refused from its size alone: a sparse file of
// 2 GiB would otherwise take 2 GiB of memory.
TEST_F(SnapshotImageFile, AFileOver16MiBIsRefusedUnread) {
    ASSERT_TRUE(write_file(path, pattern_file(SNAPSHOT_SIZE, 1)));
    ASSERT_TRUE(image->load());
    ASSERT_EQ(::truncate(path.c_str(), (16 << 20) + 1), 0);
    EXPECT_FALSE(image->load());
    EXPECT_NE(image->load_error().find("16 MiB"), std::string::npos);
    ASSERT_EQ(::truncate(path.c_str(), 16 << 20), 0);  // exactly the limit still loads
    EXPECT_TRUE(image->load());
    EXPECT_EQ(image->load_error(), "");
    ASSERT_EQ(::truncate(path.c_str(), 2LL << 30), 0);
    EXPECT_FALSE(image->load());
}

TEST_F(SnapshotImageFile, SaveKeepsPermissionsAndSymbolicLinks) {
    const std::string real = dir + "/real.sna";
    ASSERT_TRUE(write_file(real, pattern_file(SNAPSHOT_SIZE, 2)));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("real.sna", path.c_str()), 0);
    ASSERT_TRUE(image->load());
    image->poke_byte(0x5000, 0x42);
    ASSERT_TRUE(image->save());

    EXPECT_TRUE(std::filesystem::is_symlink(path));
    struct stat info;
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(real)[27 + 0x1000], 0x42);
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 2);
}

// A file its user may not write to stays as it is, even in a directory
// where a new file could be made and renamed over it.
TEST_F(SnapshotImageFile, SaveOverAReadOnlyFileFails) {
    const auto original = pattern_file(SNAPSHOT_SIZE, 8);
    ASSERT_TRUE(write_file(path, original));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    EXPECT_EXIT(
        {
            // Root may write to any file: take an ordinary user's rights.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
            if (!image->load()) std::_Exit(4);
            image->poke_byte(0x4000, static_cast<uint8_t>(~image->peek_byte(0x4000)));
            std::_Exit(image->save() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(path), original);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(SnapshotImageFile, SaveKeepsTheOwnerWhereItMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
    ASSERT_TRUE(write_file(path, pattern_file(SNAPSHOT_SIZE, 8)));
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(image->load());
    ASSERT_TRUE(image->save());
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
}

TEST_F(SnapshotImageFile, SaveOverADirectoryFails) {
    ASSERT_TRUE(write_file(path, pattern_file(SNAPSHOT_SIZE, 4)));
    ASSERT_TRUE(image->load());
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(image->save());
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Two images in one process share nothing: bytes, files and histories are
// each their own.
TEST_F(SnapshotImageFile, TwoImagesDoNotSeeEachOther) {
    const auto file = pattern_file(SNAPSHOT_SIZE, 3);
    ASSERT_TRUE(write_file(path, file));
    ASSERT_TRUE(image->load());
    const auto other = std::make_unique<SnapshotImage>();
    other->poke_byte(0x4000, 0x11);
    EXPECT_EQ(image->peek_byte(0x4000), file[27]);
    EXPECT_EQ(other->path(), DEFAULT_SNAPSHOT_PATH);

    image->poke_byte(0x8000, static_cast<uint8_t>(~file[27 + 0x4000]));
    ASSERT_TRUE(image->history().close_step());
    ASSERT_TRUE(other->history().close_step());
    EXPECT_EQ(image->history().steps(), 1u);
    EXPECT_EQ(other->history().steps(), 1u);
    ASSERT_TRUE(other->history().undo());
    EXPECT_EQ(other->peek_byte(0x4000), 0);
    EXPECT_EQ(image->peek_byte(0x8000), static_cast<uint8_t>(~file[27 + 0x4000]));
    EXPECT_FALSE(other->history().undo());
    ASSERT_TRUE(image->history().undo());
    EXPECT_EQ(image->encode(), file);
    EXPECT_EQ(other->encode(), std::vector<uint8_t>(SNAPSHOT_SIZE, 0));
}

// Fault injection: whichever step fails, the old file is intact, nothing is
// left beside it, and the save reports failure.
// Writes half of the first request, then finds the disk full.
int partial_writes = 0;
long partial_write(int fd, const void* data, size_t size) {
    if (partial_writes++ > 0) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size / 2);
}
long failing_write(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}
int failing_fsync(int) {
    errno = EIO;
    return -1;
}
int failing_close(int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
}
int failing_rename(const char*, const char*) {
    errno = EXDEV;
    return -1;
}
int failing_mkstemp(char*) {
    errno = ENOSPC;  // a full disk: no other way to save either
    return -1;
}

TEST_F(SnapshotImageFile, FailedSaveLeavesTheOldFile) {
    const FileSystemCalls good = POSIX_FILE_CALLS;
    struct Fault {
        const char* name;
        FileSystemCalls calls;
    };
    auto with = [&](auto change) {
        FileSystemCalls calls = good;
        change(calls);
        return calls;
    };
    const Fault faults[] = {
        {"create", with([](FileSystemCalls& c) { c.mkstemp = failing_mkstemp; })},
        {"write", with([](FileSystemCalls& c) { c.write = failing_write; })},
        {"partial write", with([](FileSystemCalls& c) { c.write = partial_write; })},
        {"flush", with([](FileSystemCalls& c) { c.fsync = failing_fsync; })},
        {"close", with([](FileSystemCalls& c) { c.close = failing_close; })},
        {"rename", with([](FileSystemCalls& c) { c.rename = failing_rename; })},
    };
    const auto original = pattern_file(SNAPSHOT_SIZE, 6);
    ASSERT_TRUE(write_file(path, original));
    ASSERT_TRUE(image->load());
    image->poke_byte(0x6000, static_cast<uint8_t>(~image->peek_byte(0x6000)));
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        file_system_calls = &fault.calls;
        EXPECT_FALSE(image->save());
        file_system_calls = &POSIX_FILE_CALLS;
        EXPECT_EQ(read_file(path), original);
        int files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
        EXPECT_EQ(files, 1);
    }
    EXPECT_TRUE(image->save());
    EXPECT_NE(read_file(path), original);
}

}  // namespace
