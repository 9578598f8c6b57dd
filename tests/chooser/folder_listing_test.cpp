// What the chooser lists of a folder: sub-folders and the files the format
// table names (in any case), folders first and each group in name order
// without regard to case; hidden and foreign entries left out; bounded.
#include "chooser/folder_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/snapshot_formats.h"
#include "support/editor_run.h"

namespace {

void touch(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "x";
}

std::vector<std::string> names(const FolderListing& listing) {
    std::vector<std::string> out;
    for (const FolderEntry& e : listing.entries) out.push_back(e.name + (e.folder ? "/" : ""));
    return out;
}

class FolderListingTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = make_temp_dir(); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string at(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(FolderListingTest, FoldersThenSnapshotsInNameOrderWithoutForeignOrHiddenEntries) {
    for (const char* file : {"gamma.sna", "Beta.SNA", "alpha.z80", "delta.Szx", "notes.txt", "sna",
                             "game.sna.bak", ".hidden.sna", "x.z8"})
        touch(at(file));
    for (const char* folder : {"zoo", "Apps", "level.sna", ".git"})
        std::filesystem::create_directory(at(folder));
    // Links count as what they point at; a dangling one named as a
    // snapshot is listed, so that opening it can say why it fails.
    std::filesystem::create_directory_symlink(at("zoo"), at("linked"));
    std::filesystem::create_symlink(at("gamma.sna"), at("Link.sna"));
    std::filesystem::create_symlink(at("nothing"), at("gone.z80"));
    // A pipe would keep the load waiting for a writer.
    ASSERT_EQ(::mkfifo(at("pipe.sna").c_str(), 0600), 0);
    std::filesystem::create_symlink(at("pipe.sna"), at("to-pipe.sna"));
    const FolderListing listing = list_folder(dir_);
    EXPECT_EQ(listing.error, "");
    EXPECT_EQ(listing.left_out, 0u);
    EXPECT_FALSE(listing.examination_cut);
    EXPECT_EQ(names(listing), (std::vector<std::string>{"Apps/", "level.sna/", "linked/", "zoo/",
                                                        "alpha.z80", "Beta.SNA", "delta.Szx",
                                                        "gamma.sna", "gone.z80", "Link.sna"}));
}

TEST_F(FolderListingTest, EveryExtensionOfTheFormatTableInEitherCase) {
    std::vector<std::string> expected;
    for (const SnapshotFormatRow& row : snapshot_formats()) {
        for (const char* extension : row.extensions) {
            if (!extension) continue;
            std::string upper = extension;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (const std::string& name : {"a" + std::string(extension), "b" + upper}) {
                touch(at(name));
                expected.push_back(name);
            }
        }
    }
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return listed_before(FolderEntry{a, false}, FolderEntry{b, false});
    });
    ASSERT_GE(expected.size(), 6u);
    EXPECT_EQ(names(list_folder(dir_)), expected);
}

TEST_F(FolderListingTest, TheListIsCappedAtTheFirstInOrderAndTheRestCounted) {
    std::vector<std::string> all;
    for (int i = 2499; i >= 0; --i) {  // made in reverse, so the folder's order is not the list's
        char name[32];
        std::snprintf(name, sizeof name, "f%04d.sna", i);
        touch(at(name));
        all.push_back(name);
    }
    std::filesystem::create_directory(at("zz"));
    std::sort(all.begin(), all.end());
    const FolderListing listing = list_folder(dir_, 1000);
    ASSERT_EQ(listing.entries.size(), 1000u);
    EXPECT_EQ(listing.left_out, 1501u);
    EXPECT_EQ(names(listing)[0], "zz/");  // a folder comes first whatever its name
    for (size_t i = 1; i < 1000; ++i) EXPECT_EQ(listing.entries[i].name, all[i - 1]) << i;
    EXPECT_FALSE(listing.examination_cut);

    // Past the number of entries looked at, the rest of the folder is not read.
    const FolderListing cut = list_folder(dir_, 1000, 100);
    EXPECT_TRUE(cut.examination_cut);
    EXPECT_LE(cut.entries.size(), 100u);
    EXPECT_EQ(list_folder(dir_, 0).left_out, 2501u);
}

TEST_F(FolderListingTest, AFolderThatCannotBeReadSaysWhy) {
    const FolderListing missing = list_folder(at("nowhere"));
    EXPECT_EQ(missing.error, "No such file or directory");
    EXPECT_TRUE(missing.entries.empty());
    touch(at("plain"));
    EXPECT_EQ(list_folder(at("plain")).error, "Not a directory");
    if (::geteuid() != 0) {
        std::filesystem::create_directory(at("closed"));
        touch(at("closed/x.sna"));
        std::filesystem::permissions(at("closed"), std::filesystem::perms::none);
        EXPECT_EQ(list_folder(at("closed")).error, "Permission denied");
        std::filesystem::permissions(at("closed"), std::filesystem::perms::owner_all);
    }
}

}  // namespace
