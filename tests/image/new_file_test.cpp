// A new file is never written over anything that is there, not a file, not
// a link planted at its name (followed or not), and takes the read and
// write bits of the file it copies, under the umask.
#include "image/new_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/editor_run.h"

namespace {

mode_t mode_of(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(NewFile, TakesTheOriginalsReadAndWriteBitsUnderTheUmask) {
    const struct {
        mode_t original;
        mode_t umask;
        mode_t expected;
    } cases[] = {
        {0600, 022, 0600}, {0644, 022, 0644}, {0640, 077, 0600},
        {0666, 002, 0664}, {0755, 022, 0644},  // never the execute bits
        {04711, 0, 0600},                      // nor the set-ID ones
    };
    const std::string dir = make_temp_dir();
    const std::vector<uint8_t> bytes = {1, 2, 3};
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.original));
        const std::string original = dir + "/game" + std::to_string(k) + ".sna";
        const std::string copy = dir + "/copy" + std::to_string(k++) + ".sna";
        ASSERT_TRUE(write_file(original, bytes));
        ASSERT_EQ(::chmod(original.c_str(), c.original), 0);
        const mode_t kept = ::umask(c.umask);
        EXPECT_EQ(write_new_file(copy, bytes.data(), bytes.size(), copy_mode_of(original.c_str())),
                  0);
        ::umask(kept);
        EXPECT_EQ(mode_of(copy), c.expected);
        EXPECT_EQ(read_file(copy), bytes);
    }
    // A snapshot that cannot be told: private.
    EXPECT_EQ(copy_mode_of((dir + "/missing.sna").c_str()), 0600u);
    std::filesystem::remove_all(dir);
}

TEST(NewFile, NeverWritesOverWhatIsThere) {
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/game.recovered.sna";
    const std::string victim = dir + "/victim";
    const std::vector<uint8_t> bytes = {9, 9};
    ASSERT_TRUE(write_file(victim, {1}));
    struct Planted {
        const char* name;
        bool (*plant)(const std::string& path, const std::string& victim);
    };
    const Planted planted[] = {
        {"a file", [](const std::string& p, const std::string&) { return write_file(p, {7}); }},
        {"a link to a file",
         [](const std::string& p, const std::string& v) {
             return ::symlink(v.c_str(), p.c_str()) == 0;
         }},
        {"a dangling link",
         [](const std::string& p, const std::string& v) {
             return ::symlink((v + ".none").c_str(), p.c_str()) == 0;
         }},
    };
    for (const Planted& p : planted) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(p.plant(path, victim));
        EXPECT_EQ(write_new_file(path, bytes.data(), bytes.size(), 0600), EEXIST);
        EXPECT_EQ(read_file(victim), std::vector<uint8_t>{1});
        EXPECT_FALSE(std::filesystem::exists(victim + ".none"));
        std::filesystem::remove(path);
    }
    // Nothing else is left behind: only the victim remains.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1u);
    // In a folder it may not write to, the cause comes back.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);
        EXPECT_EQ(write_new_file(dir + "/new.sna", bytes.data(), bytes.size(), 0600), EACCES);
        ::chmod(dir.c_str(), 0700);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
