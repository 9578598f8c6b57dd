// Level packs in a real git repository, set up with the lines the README
// gives: branches that edit a snapshot (.sna, and .z80 and .szx made by
// snapconv) through the text form merge with both edits kept, a cell edited
// two ways conflicts with the report and our side in the file, and git
// diff, git show and git log -p print a painted cell as the one map row it
// changed, under the level's name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "support/editor_run.h"

namespace {

// The set-up as the README shows it.
const char* const ATTRIBUTES[] = {
    "*.sna diff=mmedit merge=mmedit", "*.z80 diff=mmedit merge=mmedit",
    "*.szx diff=mmedit merge=mmedit", "*.tap diff=mmedit merge=mmedit",
    "*.tzx diff=mmedit merge=mmedit"};
const char* const CONFIG[][2] = {
    {"diff.mmedit.textconv", "mmedit --export-text=-"},
    {"diff.mmedit.xfuncname", "^(level [0-9]+|tile [0-9a-f]+|title)$"},
    {"merge.mmedit.name", "mmedit: the game data, cell by cell"},
    {"merge.mmedit.driver", "mmedit --merge %O %A %B %P"},
};

std::string text_of(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The map row of a level in the text's lines, with one cell set.
void set_cell(std::vector<std::string>& lines, int level, int row, int column, const char* type) {
    const size_t map = find_line(lines, "map", find_line(lines, "level " + std::to_string(level)));
    ASSERT_LT(map + 2 + static_cast<size_t>(row), lines.size());
    lines[map + 2 + static_cast<size_t>(row)].replace(static_cast<size_t>(2 + 3 * column), 2, type);
}

void set_line(std::vector<std::string>& lines, int level, const std::string& start,
              const std::string& line) {
    size_t at = find_line(lines, "level " + std::to_string(level));
    while (at < lines.size() && lines[at].rfind(start, 0) != 0) ++at;
    ASSERT_LT(at, lines.size());
    lines[at] = line;
}

class GitMerge : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        for (const char* tool : {"git", "snapconv"})
            if (run_command(std::string("command -v ") + tool + " >/dev/null") != 0)
                GTEST_SKIP() << tool << " is not installed";
        dir_ = make_snapshot_folder();
        ASSERT_FALSE(dir_.empty());
        const std::string readme = text_of(read_file(MMEDIT_SOURCE_DIR "/README.md"));
        std::string attributes;
        for (const char* line : ATTRIBUTES) {
            EXPECT_NE(readme.find(std::string("\n    ") + line + "\n"), std::string::npos) << line;
            attributes += std::string(line) + "\n";
        }
        ASSERT_TRUE(write_file(dir_ + "/.gitattributes",
                               std::vector<uint8_t>(attributes.begin(), attributes.end())));
        git("init -q -b main");
        git("config user.name Tester");
        git("config user.email tester@example.org");
        for (const auto& [name, value] : CONFIG) {
            const std::string line = std::string("git config ") + name + " '" + value + "'";
            EXPECT_NE(readme.find("\n    " + line + "\n"), std::string::npos) << line;
            // The binary under test in place of the installed one.
            std::string setting = value;
            if (setting.rfind("mmedit ", 0) == 0) setting.replace(0, 6, MMEDIT_BINARY);
            git("config " + std::string(name) + " '" + setting + "'");
        }
        file_ = "pack." + GetParam();
        if (GetParam() == "sna")
            shell("cp demo.sna " + file_);
        else
            shell("snapconv demo.sna " + file_);
        git("add .gitattributes " + file_);
        git("commit -q -m base");
    }
    void TearDown() override { remove_folder_unless_failed(dir_); }

    // Runs a command in the repository; returns its output (both streams)
    // and its status through `status`, failing the test on a non-zero one
    // unless `status` is given.
    std::string shell(const std::string& command, int* status = nullptr) {
        std::string out;
        const int result = run_command(
            "cd '" + dir_ + "' && HOME='" + dir_ + "' GIT_CONFIG_NOSYSTEM=1 " + command + " 2>&1",
            &out);
        if (status)
            *status = result;
        else
            EXPECT_EQ(result, 0) << command << "\n" << out;
        return out;
    }
    std::string git(const std::string& arguments, int* status = nullptr) {
        return shell("git " + arguments, status);
    }
    // Edits the snapshot through its text, as a script would, and commits.
    void commit_edit(const std::string& message,
                     const std::function<void(std::vector<std::string>&)>& edit) {
        std::vector<std::string> lines =
            split_lines(shell(std::string(MMEDIT_BINARY) + " --export-text=- " + file_));
        edit(lines);
        const std::string text = join_lines(lines);
        ASSERT_TRUE(write_file(dir_ + "/edit.txt", std::vector<uint8_t>(text.begin(), text.end())));
        shell(std::string(MMEDIT_BINARY) + " --import-text=edit.txt " + file_);
        git("commit -q -a -m '" + message + "'");
    }
    // The RAM of the snapshot as snapconv reads it.
    std::vector<uint8_t> ram_by_snapconv() {
        shell("rm -f check.sna && snapconv " + file_ + " check.sna");
        const std::vector<uint8_t> sna = read_file(dir_ + "/check.sna");
        return std::vector<uint8_t>(sna.begin() + 27, sna.begin() + 27 + 49152);
    }
    std::vector<uint8_t> ram_of(const SnapshotBuilder& game) {
        return std::vector<uint8_t>(game.bytes().begin() + 27, game.bytes().end());
    }

    std::string dir_, file_;
};

TEST_P(GitMerge, BranchesThatEditTheSnapshotMergeWithBothEditsKept) {
    git("checkout -q -b ours");
    commit_edit("a cell on level 0", [](auto& lines) { set_cell(lines, 0, 2, 1, "03"); });
    git("checkout -q -b theirs main");
    commit_edit("level 3 and Morris", [](auto& lines) {
        set_cell(lines, 3, 10, 20, "02");
        set_cell(lines, 0, 2, 3, "03");               // level 0 as well, another cell
        set_line(lines, 0, "morris ", "morris 5 5");  // and its Morris moved
    });
    git("checkout -q ours");
    git("merge -q --no-edit theirs");
    const SnapshotBuilder expected = demo_snapshot()
                                         .cell(0, 2, 1, 0x03)
                                         .cell(3, 10, 20, 0x02)
                                         .cell(0, 2, 3, 0x03)
                                         .sprite_position(3, 0, 5, 5);
    if (GetParam() == "sna") {
        EXPECT_EQ(read_file(dir_ + "/" + file_), expected.bytes());
    }
    EXPECT_EQ(ram_by_snapconv(), ram_of(expected));
    EXPECT_EQ(git("status --porcelain --untracked-files=no"), "");
    EXPECT_NE(git("log -1 --format=%s").find("Merge branch 'theirs' into ours"), std::string::npos);

    // The same edit on both sides (with another one of theirs, so that git
    // asks the driver) is no conflict.
    commit_edit("same", [](auto& lines) { set_cell(lines, 1, 1, 1, "05"); });
    git("checkout -q theirs");
    commit_edit("same and more", [](auto& lines) {
        set_cell(lines, 1, 1, 1, "05");
        set_cell(lines, 2, 2, 2, "06");
    });
    git("checkout -q ours");
    git("merge -q --no-edit theirs");
    EXPECT_EQ(ram_by_snapconv(),
              ram_of(SnapshotBuilder(expected).cell(1, 1, 1, 0x05).cell(2, 2, 2, 0x06)));
}

TEST_P(GitMerge, ACellEditedTwoWaysConflictsWithTheReportAndOurSideInTheFile) {
    git("checkout -q -b ours");
    commit_edit("ours", [](auto& lines) { set_cell(lines, 0, 2, 1, "03"); });
    git("checkout -q -b theirs main");
    commit_edit("theirs", [](auto& lines) {
        set_cell(lines, 0, 2, 1, "07");
        set_cell(lines, 2, 0, 0, "08");
    });
    git("checkout -q ours");
    int status = 0;
    const std::string out = git("merge --no-edit theirs", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find(file_ + ": level 0 row 2 column 1: base 00, ours 03, theirs 07\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("CONFLICT (content): Merge conflict in " + file_), std::string::npos) << out;
    EXPECT_EQ(ram_by_snapconv(), ram_of(demo_snapshot().cell(0, 2, 1, 0x03).cell(2, 0, 0, 0x08)));
}

TEST_P(GitMerge, DiffShowAndLogPrintAPaintedCellAsItsMapRowUnderTheLevel) {
    commit_edit("a cell on level 2", [](auto& lines) { set_cell(lines, 2, 7, 4, "03"); });
    for (const std::string command : {"show HEAD", "log -p -1", "diff HEAD~1"}) {
        SCOPED_TRACE(command);
        const std::vector<std::string> lines = split_lines(git(command));
        std::vector<std::string> changed, hunks;
        for (const std::string& line : lines) {
            if (line.rfind("@@", 0) == 0) hunks.push_back(line.substr(line.rfind("@@ ") + 3));
            if ((line[0] == '-' || line[0] == '+') && line.rfind("---", 0) && line.rfind("+++", 0))
                changed.push_back(line);
        }
        EXPECT_EQ(hunks, std::vector<std::string>{"level 2"});
        ASSERT_EQ(changed.size(), 2u);
        // Row 7 before and after, the same but for column 4.
        EXPECT_EQ(changed[0][0], '-');
        EXPECT_EQ(changed[1][0], '+');
        EXPECT_EQ(changed[0].substr(changed[0].size() - 5), "  # 7");
        std::string painted = changed[0].substr(1);
        EXPECT_EQ(painted.substr(2 + 3 * 4, 2), "00");
        painted.replace(2 + 3 * 4, 2, "03");
        EXPECT_EQ(changed[1].substr(1), painted);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, GitMerge, ::testing::Values("sna", "z80", "szx"));

}  // namespace
