/*
 * Checks what a script's commands do to a running Pc: keys and bytes go to the console queue,
 * pointer commands to the mouse queue, and screen commands to files. Some tests carry out a single
 * parsed line directly; others drive a ScriptRunner, which goes on through the script until a line
 * produces input, and must pick up where it stopped on the next call. The outcome tells input, no
 * input and failure apart, and the queues are inspected without a program reading them.
 */
#include "hosts/headless/script_runner.h"

#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include <vector>
#include "hosts/headless/headless_host.h"
#include "pc/interrupts.h"
#include "pc/pc.h"
#include "pc/power_on.h"
#include "pc/video_memory.h"
#include "support/editor_run.h"

namespace {

class ScriptRunnerTest : public testing::Test {
protected:
    void SetUp() override {
        power_on(pc, &host_);
        // Tests that do not change the mode therefore expect x doubled and y as written.
        pc.video.mode = BIOS_MODE_VGA_256;
        // The driver reset and its pointer shown, as while the editor waits
        // for a command: what the pointer does is then queued in full.
        for (uint16_t function : {0x0000, 0x0001}) {
            Registers regs;
            regs.ax.x = function;
            raise_interrupt(pc, INT_MOUSE, regs);
        }
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A failed parse is recorded but does not stop the test, since gtest's fatal assertions cannot
    // be used in a function that returns a value.
    static Script parse(const std::string& text) {
        Script script;
        std::string error;
        EXPECT_TRUE(parse_script(text, script, error)) << error;
        return script;
    }

    // Carries out the first command alone, without a runner, so no position in a script is kept
    // between calls. The error is cleared first so that an earlier message cannot satisfy a later
    // check. With an empty script, at(0) throws instead of reading out of bounds.
    StepOutcome run_line(const std::string& line, bool mouse = true) {
        Script script = parse(line);
        error_.clear();
        return ScriptRunner::carry_out(pc, script.at(0), mouse, error_);
    }

    std::vector<uint8_t> console() const {
        return std::vector<uint8_t>(pc.console.begin(), pc.console.end());
    }

    // Each entry is buttons, x, y, in driver units and not in the script's logical positions.
    std::vector<std::vector<uint16_t>> samples() const {
        std::vector<std::vector<uint16_t>> list;
        for (const PointerSample& s : pc.mouse.pending) list.push_back({s.buttons, s.x, s.y});
        return list;
    }

    // The order of these members matters: the reference needs the owner built before it, and the
    // host takes the reference.
    std::unique_ptr<Pc> pc_owner_ = std::make_unique<Pc>();
    Pc& pc = *pc_owner_;
    HeadlessHost host_{pc, AdapterKind::VGA, true, true, Script{}};
    std::string dir_;
    std::string error_;
};

}  // namespace

TEST_F(ScriptRunnerTest, KeysAndBytesReachTheConsoleInOrder) {
    EXPECT_EQ(run_line("key a UP CTRL+Q F10"), StepOutcome::INPUT);
    EXPECT_EQ(run_line("type Hi"), StepOutcome::INPUT);
    EXPECT_EQ(run_line("byte 0 0x53"), StepOutcome::INPUT);
    // UP and F10 take two bytes each, starting with 0, while CTRL+Q is the single code 17. Later
    // lines append to what is already queued.
    EXPECT_EQ(console(), (std::vector<uint8_t>{'a', 0, 0x48, 17, 0, 0x44, 'H', 'i', 0, 0x53}));
    EXPECT_FALSE(pc.break_pending);
}

TEST_F(ScriptRunnerTest, CtrlBreakIsSignalled) {
    EXPECT_EQ(run_line("key CTRL+BREAK"), StepOutcome::INPUT);
    // The break sets a flag beside the queue, so no byte stands for it in the console.
    EXPECT_TRUE(pc.break_pending);
    EXPECT_TRUE(pc.console.empty());
}

// Through the mouse driver as every host: the pointer goes there, then the
// button goes down and up.
TEST_F(ScriptRunnerTest, ClickIsOnePressedReadThenTheRelease) {
    EXPECT_EQ(run_line("click 100 50"), StepOutcome::INPUT);
    EXPECT_EQ(samples(),
              (std::vector<std::vector<uint16_t>>{{0, 200, 50}, {1, 200, 50}, {0, 200, 50}}));
}

// The driver fills in the way between the drag's points, a character cell
// (8 logical pixels) at most each step, and releases at the last.
TEST_F(ScriptRunnerTest, DragHoldsAtEachPositionAndReleasesAtTheLast) {
    EXPECT_EQ(run_line("drag 10 20 30 40 50 60"), StepOutcome::INPUT);
    // From 10,20 to 30,40 is 20 logical pixels each way, which takes three steps of at most 8. In
    // driver units x goes from 20 to 60 by 13.33, giving 33, 47, 60, and y from 20 to 40 by 6.67,
    // giving 27, 33, 40. Rounding comes after the doubling: an x rounded first to 17 would give
    // 34.
    EXPECT_EQ(samples(), (std::vector<std::vector<uint16_t>>{{0, 20, 20},
                                                             {1, 20, 20},
                                                             {1, 33, 27},
                                                             {1, 47, 33},
                                                             {1, 60, 40},
                                                             {1, 73, 47},
                                                             {1, 87, 53},
                                                             {1, 100, 60},
                                                             {0, 100, 60}}));
}

TEST_F(ScriptRunnerTest, MoveHoldsNoButton) {
    EXPECT_EQ(run_line("move 7 9"), StepOutcome::INPUT);
    EXPECT_EQ(samples(), (std::vector<std::vector<uint16_t>>{{0, 14, 9}}));
}

TEST_F(ScriptRunnerTest, PositionsFollowTheModeInForceWhenTheLineRuns) {
    // The whole script is parsed before the mode changes, so the same written position can give
    // different units only if it is converted when its line runs.
    Script script = parse("click 100 100\nclick 100 100\nclick 999 999\n");
    ScriptRunner runner(pc, script, true);
    std::string error;
    // What each line queued, taken as the program would read it.
    auto next_click = [&] {
        EXPECT_EQ(runner.run_until_input(error), StepOutcome::INPUT);
        const auto queued = samples();
        // Emptying the queue makes each call return the samples of its own line.
        pc.mouse.pending.clear();
        return queued;
    };
    using Samples = std::vector<std::vector<uint16_t>>;
    pc.video.mode = BIOS_MODE_CGA_320;
    EXPECT_EQ(next_click(), (Samples{{0, 200, 100}, {1, 200, 100}, {0, 200, 100}}));  // pixels
    pc.video.mode = BIOS_MODE_MDA_TEXT;
    EXPECT_EQ(next_click(), (Samples{{0, 25, 12}, {1, 25, 12}, {0, 25, 12}}));  // cells
    EXPECT_EQ(next_click(),
              (Samples{{0, 79, 24}, {1, 79, 24}, {0, 79, 24}}));  // held on the screen
}

TEST_F(ScriptRunnerTest, WithoutAMouseDriverPointerLinesQueueNothing) {
    // A missing driver is no failure: the line is passed over with no samples and no error
    // outcome.
    for (const char* line : {"click 1 1", "drag 1 1 2 2", "move 3 3"}) {
        EXPECT_EQ(run_line(line, false), StepOutcome::NO_INPUT) << line;
    }
    EXPECT_TRUE(pc.mouse.pending.empty());
}

TEST_F(ScriptRunnerTest, RunsLinesUntilOneProducesInput) {
    std::string before = dir_ + "/before.bin";
    std::string after = dir_ + "/after.bin";
    // The first byte of video memory marks the moment of each dump: 0x11 must be in the first file
    // and 0x22 in the second.
    pc.vga_memory[0] = 0x11;
    ScriptRunner runner(pc, parse("dump " + before + "\nkey A\ndump " + after + "\nkey B\n"), true);
    std::string error;

    ASSERT_EQ(runner.run_until_input(error), StepOutcome::INPUT);
    EXPECT_EQ(console(), (std::vector<uint8_t>{'A'}));  // the dump, then A, and no further
    EXPECT_TRUE(std::filesystem::exists(before));
    EXPECT_FALSE(std::filesystem::exists(after));

    pc.vga_memory[0] = 0x22;  // what the program drew meanwhile
    ASSERT_EQ(runner.run_until_input(error), StepOutcome::INPUT);
    EXPECT_EQ(console(), (std::vector<uint8_t>{'A', 'B'}));
    EXPECT_EQ(read_file(before).at(0), 0x11);
    EXPECT_EQ(read_file(after).at(0), 0x22);

    EXPECT_TRUE(runner.finished());
    // Asking again after the end gives NO_INPUT, not a failure, so a caller tells the end by
    // finished().
    EXPECT_EQ(runner.run_until_input(error), StepOutcome::NO_INPUT);
    pc.vga_memory[0] = 0;
}

TEST_F(ScriptRunnerTest, ALineThatCannotBeCarriedOutStopsTheRunNamingIt) {
    ScriptRunner runner(pc, parse("# note\ntext " + dir_ + "/t.txt\nkey A\n"), true);
    std::string error;
    EXPECT_EQ(runner.run_until_input(error), StepOutcome::FAILED);  // VGA is no text mode
    EXPECT_EQ(error.rfind("script line 2: text needs", 0), 0u) << error;
    EXPECT_TRUE(pc.console.empty());

    EXPECT_EQ(run_line("screenshot " + dir_ + "/missing/shot.png"), StepOutcome::FAILED);
    EXPECT_EQ(error_.rfind("script line 1: cannot write " + dir_ + "/missing/shot.png", 0), 0u)
        << error_;
}
