// --copy-level between every pair of snapshot formats, with Debian's
// snapconv making the .z80 and .szx files and reading the results back: the
// target keeps its format, and as snapconv sees it only the target level's
// map and record change, to the source level's bytes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "support/editor_run.h"

namespace {

class LevelCopyFormats : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {
protected:
    void SetUp() override {
        // A skip here leaves SetUp before dir_ is set. The test body is then not run, but TearDown
        // still is, with an empty dir_.
        if (run_command("command -v snapconv >/dev/null") != 0)
            GTEST_SKIP() << "snapconv (fuse-emulator-utils) is not installed";
        dir_ = make_snapshot_folder(true);
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(other_48k_snapshot().write(dir_ + "/pack.sna"));
    }
    void TearDown() override { remove_folder_unless_failed(dir_); }
    // The ASSERT ends this helper and not the test that called it, so a failed command is recorded
    // and the caller goes on to its next line.
    void shell_ok(const std::string& command) {
        std::string out;
        ASSERT_EQ(run_command("cd '" + dir_ + "' && " + command + " 2>&1", &out), 0)
            << command << "\n"
            << out;
    }
    // The file as a 48K .sna, through snapconv when it is not one.
    std::vector<uint8_t> as_sna(const std::string& name, const std::string& format) {
        if (format == "sna") return read_file(dir_ + "/" + name);
        // A second call for the same file writes over the first result, so callers keep the
        // returned bytes and not the file.
        shell_ok("snapconv " + name + " back-" + name + ".sna");
        return read_file(dir_ + "/back-" + name + ".sna");
    }
    std::string dir_;
};

TEST_P(LevelCopyFormats, OnlyTheTargetLevelChangesAndTheFormatStays) {
    const auto& [from, to] = GetParam();
    const std::string source = "source." + from, target = "target." + to;
    shell_ok(from == "sna" ? "cp varied.sna " + source : "snapconv varied.sna " + source);
    shell_ok(to == "sna" ? "cp pack.sna " + target : "snapconv pack.sna " + target);
    // Both readings of the target take the same way through snapconv, so what the conversion
    // itself alters is the same in before and after.
    const std::vector<uint8_t> before = as_sna(target, to);
    const EditorRun run = run_mmedit(dir_, {"--copy-level=" + source + ":5", "--level=12", target});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string upper = to;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const EditorRun info = run_mmedit(dir_, {"--info", target});
    // rfind with position 0 matches at the start of the text alone, so this is a prefix test, for
    // example "target.z80: Z80 snapshot, ".
    EXPECT_EQ(info.out.rfind(target + ": " + upper + " snapshot, ", 0), 0u) << info.out;

    const std::vector<uint8_t> after = as_sna(target, to);
    // Equal sizes are asserted first, since a file of another length would make the offsets below
    // meaningless.
    ASSERT_EQ(before.size(), after.size());
    const SnapshotBuilder varied = varied_48k_snapshot();
    std::vector<uint8_t> expected = before;
    // A 48K .sna is a 27-byte header followed by memory from 0x4000. Level 12's map at 0xA400 is
    // thus at file offset 25627, and its 8-byte record at 0x7037 is at 12370.
    const size_t map = 27 + (0x8000 + 768 * 12 - 0x4000), record = 27 + (0x6FD7 + 8 * 12 - 0x4000);
    // The expected bytes come from the builder and not from the converted source file, so a level
    // damaged on the way through the source format shows up as a difference.
    for (uint16_t i = 0; i < 768; ++i)
        expected[map + i] = varied.at(static_cast<uint16_t>(0x8000 + 768 * 5 + i));
    for (uint16_t i = 0; i < 8; ++i)
        expected[record + i] = varied.at(static_cast<uint16_t>(0x6FD7 + 8 * 5 + i));
    EXPECT_EQ(after, expected);
}

// Combined with itself this list gives nine pairs, among them each format to itself.
const std::vector<std::string> FORMATS = {"sna", "z80", "szx"};

INSTANTIATE_TEST_SUITE_P(Pairs, LevelCopyFormats,
                         ::testing::Combine(::testing::ValuesIn(FORMATS),
                                            ::testing::ValuesIn(FORMATS)),
                         [](const auto& instance) {
                             // The names come out as sna_to_z80 and the like. They must be unique
                             // and hold no characters that a test name does not allow, such as a
                             // dot or a hyphen.
                             return std::get<0>(instance.param) + "_to_" +
                                    std::get<1>(instance.param);
                         });

}  // namespace
