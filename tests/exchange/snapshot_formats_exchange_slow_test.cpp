// The exchange jobs on every snapshot format, with Debian's snapconv making
// the .z80 and .szx files and reading the results back: a game's text is
// the same from each format, taking it back in gives the file byte for byte,
// and an edit reaches exactly its bytes, as snapconv sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "support/editor_run.h"

namespace {

class FormatsExchange : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (run_command("command -v snapconv >/dev/null") != 0)
            GTEST_SKIP() << "snapconv (fuse-emulator-utils) is not installed";
        dir_ = make_snapshot_folder(true);
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { remove_folder_unless_failed(dir_); }
    void shell_ok(const std::string& command) {
        std::string out;
        ASSERT_EQ(run_command("cd '" + dir_ + "' && " + command + " 2>&1", &out), 0)
            << command << "\n"
            << out;
    }
    void mmedit_ok(const std::vector<std::string>& args) {
        const EditorRun run = run_mmedit(dir_, args);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    std::string text_of(const std::string& name) {
        const std::vector<uint8_t> bytes = read_file(dir_ + "/" + name);
        return std::string(bytes.begin(), bytes.end());
    }
    std::string dir_;
};

TEST_P(FormatsExchange, TheTextIsTheSameFromEachFormatAndGoesBackByteForByte) {
    const std::string format = GetParam();
    for (const std::string game : {"demo", "varied"}) {
        SCOPED_TRACE(game);
        const std::string file = game + "." + format;
        shell_ok("snapconv " + game + ".sna " + file);
        mmedit_ok({"--export-text=from-sna.txt", game + ".sna"});
        mmedit_ok({"--export-text=from-other.txt", file});
        // Nothing in the text tells the files apart: not their names either.
        EXPECT_EQ(text_of("from-sna.txt"), text_of("from-other.txt"));
        mmedit_ok({"--import-text=from-other.txt", "--output=back." + format, file});
        const EditorRun info = run_mmedit(dir_, {"--info", file});
        std::string upper = format;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        EXPECT_EQ(info.out.rfind(file + ": " + upper + " snapshot, ", 0), 0u) << info.out;
        EXPECT_EQ(read_file(dir_ + "/back." + format), read_file(dir_ + "/" + file));
    }
}

TEST_P(FormatsExchange, AnEditReachesExactlyItsBytes) {
    const std::string format = GetParam();
    const std::string file = "demo." + format;
    shell_ok("snapconv demo.sna " + file);
    mmedit_ok({"--export-text=game.txt", file});
    std::string text = text_of("game.txt");
    text.replace(text.find("\nbell 14 21\n"), 12, "\nbell 15 21\n");  // level 0: row 14 to 15
    ASSERT_TRUE(write_file(dir_ + "/edited.txt", std::vector<uint8_t>(text.begin(), text.end())));
    mmedit_ok({"--import-text=edited.txt", "--output=edited." + format, file});
    // Both files back to .sna through snapconv, whatever else it does to
    // them, differ only in the low byte of the Bell's word: row 14, column 21
    // is 0x08d5, row 15 0x08f5.
    shell_ok("snapconv " + file + " before.sna && snapconv edited." + format + " after.sna");
    const std::vector<uint8_t> before = read_file(dir_ + "/before.sna");
    const std::vector<uint8_t> after = read_file(dir_ + "/after.sna");
    ASSERT_EQ(before.size(), after.size());
    std::vector<size_t> changed;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) changed.push_back(i);
    const size_t bell_low = 27 + (0x6FD7 + 2 - 0x4000);
    EXPECT_EQ(changed, std::vector<size_t>{bell_low});
    EXPECT_EQ(before[bell_low], 0xD5);
    EXPECT_EQ(after[bell_low], 0xF5);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatsExchange, ::testing::Values("z80", "szx"));

}  // namespace
