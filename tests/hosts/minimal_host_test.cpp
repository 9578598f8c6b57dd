// A host needs nothing but the seam: this one, written here in a few dozen
// lines, presents a CGA adapter, types a fixed run of keys and watches the
// screen, and the editor runs on it from start to quit.
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "fixtures/snapshot_builder.h"
#include "pc/host.h"
#include "pc/pc.h"
#include "pc/power_on.h"
#include "pc/video_memory.h"
#include "shell/program_entry.h"
#include "support/editor_run.h"

namespace {

class ScriptedCgaHost : public Host {
public:
    ScriptedCgaHost(Pc& pc, std::deque<uint8_t> keys) : pc_(pc), keys_(std::move(keys)) {}
    AdapterKind adapter_kind() const override { return AdapterKind::CGA; }
    bool provides_mouse() const override { return false; }
    bool provides_idle() const override { return true; }
    void mode_changed(uint8_t bios_mode) override {
        char text[4];
        std::snprintf(text, sizeof text, "%02x ", bios_mode);
        modes_ += text;
    }
    // One key each time the program looks for input; when they have run
    // out, the run ends with what the host saw.
    void await_input(bool /*block*/) override {
        const bool drawn = std::any_of(pc_.cga_memory.begin(), pc_.cga_memory.begin() + 0x4000,
                                       [](uint8_t b) { return b != 0; });
        frames_drawn_ += drawn ? 1 : 0;
        if (keys_.empty()) {
            std::fprintf(stderr, "keys ran out\n");
            std::_Exit(3);
        }
        push_console_byte(pc_, keys_.front());
        keys_.pop_front();
    }
    std::string modes_;
    int frames_drawn_ = 0;

private:
    Pc& pc_;
    std::deque<uint8_t> keys_;
};

ScriptedCgaHost* the_host = nullptr;

void report_what_the_host_saw() {
    std::fprintf(stderr, "modes %s- %s\n", the_host->modes_.c_str(),
                 the_host->frames_drawn_ > 0 ? "drawn" : "blank");
}

[[noreturn]] void run_editor_on_the_host(std::string path) {
    // Cell type 3, draw it under the cursor, save, a key for the notice, quit.
    Pc* pc = new Pc;
    the_host = new ScriptedCgaHost(*pc, {'3', ' ', 23, ' ', 17});
    power_on(*pc, the_host);
    std::atexit(report_what_the_host_saw);
    char program[] = "mmedit";
    char* argv[] = {program, path.data(), nullptr};
    CommandLine line;
    std::string error;
    if (!scan_command_line(2, argv, line, error)) std::exit(2);
    std::exit(mmedit_main(*pc, line));
}

TEST(MinimalHostDeathTest, TheEditorRunsOnAHostThatUsesOnlyTheSeam) {
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/game.sna";
    ASSERT_TRUE(demo_snapshot().write(path));
    const std::vector<uint8_t> before = read_file(path);
    // The editor picks CGA by itself (the adapter has no VGA), draws, and
    // at the end sets the mode it found again.
    EXPECT_EXIT(run_editor_on_the_host(path), testing::ExitedWithCode(0),
                "^modes 04 03 - drawn\n$");
    const std::vector<uint8_t> after = read_file(path);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);  // the drawn cell was saved
    std::filesystem::remove_all(dir);
}

}  // namespace
