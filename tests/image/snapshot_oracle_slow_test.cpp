// The formats against an outside reader: Debian's snapconv makes .z80 and
// .szx files from real .sna snapshots, the editor edits them headless, and
// snapdump reads the results. An edit must reach the RAM pages exactly as
// the same edit on the .sna does, and nothing else may move.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "fixtures/converted_snapshots.h"
#include "support/editor_run.h"

namespace {

namespace fs = std::filesystem;

bool have_tools() {
    return std::system(
               "command -v snapconv >/dev/null 2>&1 && command -v snapdump >/dev/null 2>&1") == 0;
}

bool convert(const std::string& from, const std::string& to, bool raw) {
    return std::system(("snapconv " + std::string(raw ? "-n " : "") + shell_quoted(from) + " " +
                        shell_quoted(to) + " >/dev/null 2>&1")
                           .c_str()) == 0;
}

// snapdump's view of a file: its RAM page lines, and every other line (the
// registers, paging and peripheral state) but the file name.
struct Dump {
    std::string state;
    std::map<std::string, std::string> pages;
    bool read = false;
};

Dump dump(const std::string& path) {
    Dump result;
    std::istringstream lines(command_output("snapdump " + shell_quoted(path)));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("filename:", 0) == 0) continue;
        if (line.rfind("ram_page_", 0) == 0) {
            const size_t space = line.find(' ');
            result.pages[line.substr(0, space)] = line.substr(space + 1);
        } else {
            result.state += line + "\n";
        }
    }
    result.read = !result.pages.empty();
    return result;
}

std::vector<fs::path> real_snas() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(MMEDIT_FIXTURE_DIR "/real-sna"))
        if (entry.path().extension() == ".sna") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct Edit {
    const char* name;
    const char* keys;
    bool always_changes;  // the tile lies where its pointer says: maybe in the ROM
};

// Each edit is saved with F2; ENTER closes the notice, ESC quits.
const Edit EDITS[] = {
    {"painted cell", "key RIGHT RIGHT RIGHT DOWN DOWN 3 SPACE\n", true},
    {"moved sprite", "key DOWN DOWN DOWN RIGHT H\n", true},
    {"tile edit", "key 2 CTRL+T SPACE RIGHT SPACE DOWN SPACE ENTER Y\n", false},
};

struct Form {
    const char* name;
    const char* extension;
    bool raw;           // snapconv -n
    int built_version;  // 0: made by snapconv; 1 or 2: a .z80 of our own builder
};

const Form FORMS[] = {
    {"z80", ".z80", false, 0},    {"z80 raw", ".z80", true, 0}, {"szx", ".szx", false, 0},
    {"szx raw", ".szx", true, 0}, {"z80 v1", ".z80", false, 1}, {"z80 v1 raw", ".z80", true, 1},
    {"z80 v2", ".z80", false, 2},
};

class SnapshotOracle : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_tools())
            GTEST_SKIP() << "snapconv and snapdump (fuse-emulator-utils) are not installed";
        dir = make_temp_dir();
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // Runs the editor on dir/name with the keys, then F2.
    void edit(const std::string& name, const std::string& keys) {
        // The real files are not the game: --force opens them unasked.
        const EditorRun run = run_editor(dir, {"--force", name}, keys + "key F2 ENTER ESC\n");
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    }
    std::string dir;
};

class SnapshotOracleEdits : public SnapshotOracle,
                            public ::testing::WithParamInterface<fs::path> {};

TEST_P(SnapshotOracleEdits, ReachTheSameRamAsOnTheSnaAndNothingElseMoves) {
    {
        const fs::path& sna = GetParam();
        const std::string base = dir + "/base.sna";
        fs::copy_file(sna, base, fs::copy_options::overwrite_existing);
        fs::permissions(base, fs::perms::owner_write, fs::perm_options::add);
        const Dump original_sna = dump(base);
        if (!original_sna.read) {
            std::printf("snapdump does not read %s; left out\n", sna.filename().c_str());
            return;
        }
        for (const Edit& edit_case : EDITS) {
            // The same edit on the .sna form, as snapdump sees it.
            fs::copy_file(base, dir + "/edited.sna", fs::copy_options::overwrite_existing);
            edit("edited.sna", edit_case.keys);
            const Dump edited_sna = dump(dir + "/edited.sna");
            if (edit_case.always_changes) {
                EXPECT_NE(edited_sna.pages, original_sna.pages);
            }
            for (const Form& form : FORMS) {
                SCOPED_TRACE(sna.filename().string() + " as " + form.name + ", " + edit_case.name);
                const std::string name = std::string("game") + form.extension;
                if (form.built_version == 0) {
                    ASSERT_TRUE(convert(base, dir + "/" + name, form.raw));
                } else {
                    const auto bytes = read_file(base);
                    if (form.built_version == 1 && bytes.size() > 49179) continue;  // 48K only
                    ASSERT_TRUE(write_file(dir + "/" + name,
                                           z80_from_sna(bytes, form.built_version, !form.raw)));
                }
                const Dump before = dump(dir + "/" + name);
                ASSERT_TRUE(before.read);
                edit(name, edit_case.keys);
                const Dump after = dump(dir + "/" + name);
                ASSERT_TRUE(after.read);
                EXPECT_EQ(after.state, before.state);
                EXPECT_EQ(after.pages, edited_sna.pages);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RealSnapshots, SnapshotOracleEdits, ::testing::ValuesIn(real_snas()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             return info.param.stem().string();
                         });

// The version 1, 2 and 3 files of our own builder read in snapdump as the
// same machine as the .z80 snapconv makes of the .sna.
TEST_F(SnapshotOracle, BuiltZ80FilesAreTheSameMachine) {
    for (const fs::path& sna : real_snas()) {
        const auto bytes = read_file(sna.string());
        const bool k128 = bytes.size() > 49179;
        const std::string reference = dir + "/reference.z80";
        if (!convert(sna.string(), reference, false)) continue;
        const Dump expected = dump(reference);
        struct Variant {
            int version;
            bool compressed;
        };
        for (const Variant v : {Variant{1, true}, Variant{1, false}, Variant{2, true},
                                Variant{3, true}, Variant{3, false}}) {
            if (k128 && v.version == 1) continue;
            SCOPED_TRACE(sna.filename().string() + " version " + std::to_string(v.version) +
                         (v.compressed ? " coded" : " raw"));
            const std::string built = dir + "/built.z80";
            ASSERT_TRUE(write_file(built, z80_from_sna(bytes, v.version, v.compressed)));
            const Dump got = dump(built);
            EXPECT_EQ(got.pages, expected.pages);
            // Registers alike; the machine names and peripherals may differ
            // (version 1 knows no 128K, snapconv writes a joystick).
            const auto registers = [](const std::string& state) {
                return state.substr(0, state.find("PERIPHERAL STATUS"));
            };
            EXPECT_EQ(
                registers(got.state).substr(registers(got.state).find("REGISTERS")),
                registers(expected.state).substr(registers(expected.state).find("REGISTERS")));
        }
    }
}

// Real .z80 files of another program's making: a save without an edit gives
// the file back byte for byte, and a painted cell changes one RAM page and
// no register.
TEST_F(SnapshotOracle, RealZ80FilesSaveBackAndAnEditTouchesOnePage) {
    for (const auto& entry : fs::directory_iterator(MMEDIT_FIXTURE_DIR "/real-z80")) {
        if (entry.path().extension() != ".z80") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto original = read_file(entry.path().string());
        const std::string path = dir + "/game.z80";
        ASSERT_TRUE(write_file(path, original));
        edit("game.z80", "");
        EXPECT_EQ(read_file(path), original);

        const Dump before = dump(path);
        ASSERT_TRUE(before.read);
        edit("game.z80", EDITS[0].keys);
        const Dump after = dump(path);
        EXPECT_EQ(after.state, before.state);
        int changed = 0;
        for (const auto& [page, digest] : before.pages) changed += after.pages.at(page) != digest;
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(after.pages.size(), before.pages.size());
    }
}

}  // namespace

namespace {

// A real .sna named .z80 is read by neither libspectrum nor the editor,
// which says what the file looks like and leaves it as it was when a script
// edits and saves.
TEST_F(SnapshotOracle, RealSnasNamedZ80AreRefusedAsLibspectrumRefusesThem) {
    for (const fs::path& sna : real_snas()) {
        SCOPED_TRACE(sna.filename().string());
        const std::vector<uint8_t> bytes = read_file(sna.string());
        ASSERT_TRUE(write_file(dir + "/game.z80", bytes));
        EXPECT_FALSE(dump(dir + "/game.z80").read);
        const EditorRun run =
            run_editor(dir, {"--force", "game.z80"}, "key RIGHT DOWN 4 SPACE\nkey F2 ENTER ESC\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("Could not load game.z80\n", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("; its size is that of a"), std::string::npos) << run.err;
        EXPECT_EQ(read_file(dir + "/game.z80"), bytes);
    }
}

}  // namespace
