// Start-up when the snapshot does not load: a person at the screen who named
// no file gets the chooser; a named file that fails on a host whose standard
// error nobody may read is shown on the screen before the end; everything
// else keeps the DOS rule ("Could not load FILE", status 1).
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "pc/host.h"
#include "pc/power_on.h"
#include "session/command_line.h"
#include "shell/program_entry.h"
#include "support/chooser_screen_reader.h"
#include "support/editor_run.h"
#include "support/test_editor.h"

namespace {

// A person at a screen: whenever the program waits for a key, it reads
// the screen and types the next of its keys; when it has none left the
// run ends with TestInputExhausted.
class Person : public Host {
public:
    Person(Pc& pc, AdapterKind kind, bool interactive, bool failures_on_screen,
           std::deque<std::string> keys)
        : pc_(pc),
          kind_(kind),
          interactive_(interactive),
          failures_on_screen_(failures_on_screen),
          keys_(std::move(keys)) {}
    AdapterKind adapter_kind() const override { return kind_; }
    bool provides_mouse() const override { return false; }
    bool provides_idle() const override { return false; }
    bool interactive() const override { return interactive_; }
    bool shows_start_up_failures() const override { return failures_on_screen_; }
    void await_input(bool block) override {
        if (!pc_.console.empty()) return;
        if (!block && ++polls_ < 1000) return;
        polls_ = 0;
        screens.push_back(screen_text());
        frames.emplace_back(pc_.vga_memory.begin(), pc_.vga_memory.end());
        if (keys_.empty()) throw TestInputExhausted{};
        for (const char c : keys_.front()) push_console_byte(pc_, static_cast<uint8_t>(c));
        keys_.pop_front();
    }

    std::vector<std::string> screens;          // what it saw at each wait
    std::vector<std::vector<uint8_t>> frames;  // and the VGA memory then

private:
    std::string screen_text() {
        SnapshotImage image;
        EditSession reader(pc_, image);
        const uint8_t mode = pc_.bios_mode();
        reader.state.display_mode = mode == 0x13 ? MODE_VGA : mode == 4 ? MODE_CGA : MODE_MDA;
        return shown_screen(reader);
    }

    Pc& pc_;
    AdapterKind kind_;
    bool interactive_, failures_on_screen_;
    std::deque<std::string> keys_;
    int polls_ = 0;
};

struct StartRun {
    int status = -1;  // -1: still waiting when the keys ran out
    std::string err;
    std::string title;
    std::vector<std::string> screens;
    std::vector<std::vector<uint8_t>> frames;
};

class ChooserStart : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir();
        ASSERT_TRUE(demo_snapshot().write(dir_ + "/game.sna"));
        ASSERT_TRUE(write_file(dir_ + "/bad.sna", {1, 2, 3}));
        char* here = ::getcwd(nullptr, 0);
        ASSERT_NE(here, nullptr);
        before_ = here;
        std::free(here);
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(::chdir(before_.c_str()), 0);
        std::filesystem::remove_all(dir_);
    }

    StartRun start(bool interactive, bool failures_on_screen, std::vector<std::string> args,
                   std::deque<std::string> keys, AdapterKind kind = AdapterKind::VGA) {
        auto pc = std::make_unique<Pc>();
        Person person(*pc, kind, interactive, failures_on_screen, std::move(keys));
        power_on(*pc, &person);
        args.insert(args.begin(), "mmedit");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        CommandLine line;
        std::string error;
        EXPECT_TRUE(scan_command_line(static_cast<int>(argv.size()), argv.data(), line, error));
        StartRun run;
        testing::internal::CaptureStderr();
        try {
            run.status = mmedit_main(*pc, line);
        } catch (const TestInputExhausted&) {}
        run.err = testing::internal::GetCapturedStderr();
        run.title = pc->title;
        run.screens = person.screens;
        run.frames = person.frames;
        return run;
    }

    std::string dir_, before_;
};

const std::string ESC = "\x1b", ENTER = "\r", DOWN = std::string("\0\x50", 2);

TEST_F(ChooserStart, NoFileAndNoDefaultOffersTheChooserAndOpensTheChoice) {
    // Rows: "..", bad.sna, game.sna.
    const StartRun run = start(true, false, {}, {DOWN, DOWN, ENTER, ESC});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.title, "game.sna");
    ASSERT_EQ(run.screens.size(), 4u);
    EXPECT_NE(run.screens[0].find("Open a snapshot"), std::string::npos) << run.screens[0];
    EXPECT_NE(run.screens[0].find("> .."), std::string::npos) << run.screens[0];
    EXPECT_NE(run.screens[2].find("> game.sna"), std::string::npos) << run.screens[2];
    // Then the map screen, as a start with the file named shows it.
    const StartRun named = start(true, false, {"game.sna"}, {ESC});
    ASSERT_EQ(named.frames.size(), 1u);
    EXPECT_TRUE(run.frames[3] == named.frames[0]);
}

TEST_F(ChooserStart, LeavingTheChooserIsAQuit) {
    const StartRun run = start(true, false, {"-c"}, {ESC});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.screens.size(), 1u);
    EXPECT_NE(run.screens[0].find("Open a snapshot"), std::string::npos) << run.screens[0];
}

TEST_F(ChooserStart, TheDefaultThatLoadsNeedsNoChooser) {
    ASSERT_TRUE(demo_snapshot().write(dir_ + "/mmorris.sna"));
    const StartRun run = start(true, true, {}, {ESC});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.title, "mmorris.sna");
    ASSERT_EQ(run.screens.size(), 1u);
    EXPECT_EQ(run.screens[0].find("Open a snapshot"), std::string::npos);
}

TEST_F(ChooserStart, ADefaultThatIsThereButFailsSaysWhyBeforeTheChooser) {
    ASSERT_TRUE(write_file(dir_ + "/mmorris.sna", {1, 2, 3}));
    const StartRun run = start(true, false, {}, {" ", ESC});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.screens.size(), 2u);
    for (const char* shown : {"Could not load", "mmorris.sna", "too short for a snapshot"})
        EXPECT_NE(run.screens[0].find(shown), std::string::npos) << shown << "\n" << run.screens[0];
    EXPECT_NE(run.screens[1].find("Open a snapshot"), std::string::npos) << run.screens[1];
    EXPECT_EQ(run.screens[1].find("Could not load"), std::string::npos) << run.screens[1];
}

// A snapshot that does not look like the game asks first; N brings the
// chooser back in that snapshot's folder, Y edits it.
TEST_F(ChooserStart, AChosenSnapshotUnlikeTheGameAsksFirst) {
    std::filesystem::create_directory(dir_ + "/sub");
    ASSERT_TRUE(write_file(dir_ + "/sub/odd.sna", std::vector<uint8_t>(49179, 0)));
    // Rows: "..", sub/, bad.sna, game.sna; in sub: "..", odd.sna.
    const StartRun no = start(true, false, {}, {DOWN, ENTER, DOWN, ENTER, "n", ESC});
    EXPECT_EQ(no.status, 0);
    ASSERT_EQ(no.screens.size(), 6u);
    EXPECT_NE(no.screens[4].find("does not look like"), std::string::npos) << no.screens[4];
    EXPECT_NE(no.screens[5].find(dir_ + "/sub"), std::string::npos) << no.screens[5];
    EXPECT_NE(no.screens[5].find("> odd.sna"), std::string::npos) << no.screens[5];

    const StartRun yes = start(true, false, {}, {DOWN, ENTER, DOWN, ENTER, "y", ESC});
    EXPECT_EQ(yes.status, 0);
    EXPECT_EQ(yes.title, "sub/odd.sna");
    ASSERT_EQ(yes.screens.size(), 6u);
    EXPECT_EQ(yes.screens[5].find("Open a snapshot"), std::string::npos) << yes.screens[5];
}

TEST_F(ChooserStart, WithoutAPersonTheDosRuleHolds) {
    const StartRun none = start(false, false, {}, {});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "Could not load mmorris.sna\nNo such file or directory\n");
    EXPECT_TRUE(none.screens.empty());
    // A named file that fails where the standard error is read: the same.
    const StartRun named = start(true, false, {"bad.sna"}, {});
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err,
              "Could not load bad.sna\nthe file is too short for a snapshot (3 bytes)\n");
    EXPECT_TRUE(named.screens.empty());
}

TEST_F(ChooserStart, ANamedFileThatFailsIsShownUntilAKeyThenStatusOne) {
    const StartRun run = start(true, true, {"bad.sna"}, {" "});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Could not load bad.sna\nthe file is too short for a snapshot (3 bytes)\n");
    ASSERT_EQ(run.screens.size(), 1u);
    for (const char* shown :
         {"Could not load", "bad.sna", "too short for a snapshot", "Press a key to close mmedit."})
        EXPECT_NE(run.screens[0].find(shown), std::string::npos) << shown << "\n" << run.screens[0];
    // With a reason of the load's own, that reason goes to both.
    ASSERT_TRUE(write_file(dir_ + "/bad.szx", {'J', 'U', 'N', 'K'}));
    const StartRun szx = start(true, true, {"bad.szx"}, {" "});
    EXPECT_EQ(szx.status, 1);
    EXPECT_NE(szx.err.find("Could not load bad.szx\n"), std::string::npos);
    ASSERT_EQ(szx.screens.size(), 1u);
    EXPECT_NE(szx.screens[0].find("ZXST"), std::string::npos) << szx.screens[0];
}

TEST_F(ChooserStart, TheChooserShowsInTheModeAskedForOrSaysWhyNot) {
    const StartRun mono = start(true, false, {"-m"}, {ESC});
    EXPECT_EQ(mono.status, 0);
    ASSERT_EQ(mono.screens.size(), 1u);
    EXPECT_NE(mono.screens[0].find("Open a snapshot"), std::string::npos) << mono.screens[0];
    // VGA asked for on a monochrome adapter: no chooser, and both reasons.
    const StartRun none = start(true, false, {"-v"}, {ESC}, AdapterKind::MDA);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err,
              "Could not load mmorris.sna\nNo such file or directory\nCould not select a graphics "
              "mode\n");
    EXPECT_TRUE(none.screens.empty());
}

}  // namespace
