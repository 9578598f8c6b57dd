// Only the window host loads the window system's libraries: the dynamic
// loader's own record (LD_DEBUG=files) of every library a run loads, the
// ones opened at run time included, holds nothing but the C and C++
// runtimes, libpng and zlib (and the sanitizers' runtimes in a sanitizer
// build) for --info, an export, a headless run and the terminal host; the
// window host's run loads its module and SDL.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "hosts/terminal/tmux_pane.h"
#include "support/editor_run.h"

namespace {

// The runtimes every run may load.
const std::regex ALLOWED(
    "(ld-linux[-a-z0-9_]*|libc|libm|libstdc\\+\\+|libgcc_s|libpng16|libz|libdl|libpthread|"
    "librt|libasan|libubsan)\\.so[.0-9]*");

class LoadedLibraries : public testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(demo_snapshot().write(dir_ + "/demo.sna"));
        std::ofstream(dir_ + "/quit.txt") << "key ESC\n";
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }

    // Runs `command` (sh -c, in dir_) with the loader reporting into files
    // named after `name`, and returns the base names of the libraries loaded.
    std::set<std::string> loaded_by(const std::string& name, const std::string& command) {
        const std::string record = dir_ + "/" + name;
        const std::string line = "cd '" + dir_ + "' && LD_DEBUG=files LD_DEBUG_OUTPUT='" + record +
                                 "' " + command + " >/dev/null 2>&1";
        std::system(line.c_str());
        return libraries_in(record);
    }

    std::set<std::string> libraries_in(const std::string& record) {
        std::set<std::string> libraries;
        const std::regex file_line("file=([^ \\t]+)[ \\t]+\\[");
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            if (entry.path().string().rfind(record + ".", 0) != 0) continue;
            std::ifstream in(entry.path());
            std::string text;
            while (std::getline(in, text)) {
                std::smatch match;
                if (std::regex_search(text, match, file_line))
                    libraries.insert(std::filesystem::path(match[1].str()).filename().string());
            }
        }
        return libraries;
    }

    static std::string unexpected(const std::set<std::string>& libraries) {
        std::string out;
        for (const std::string& library : libraries)
            if (!std::regex_match(library, ALLOWED)) out += library + " ";
        return out;
    }

    std::string dir_;
};

TEST_F(LoadedLibraries, JobsWithoutAScreenLoadOnlyTheRuntimes) {
    const std::string program = std::string("'") + MMEDIT_BINARY + "'";
    const struct {
        const char* name;
        std::string command;
    } runs[] = {
        {"info", program + " --info demo.sna"},
        {"export", program + " --export-png=level.png --level=1 demo.sna"},
        {"headless", program + " --host=headless --script=quit.txt demo.sna"},
        {"version", program + " --version"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const std::set<std::string> libraries = loaded_by(run.name, run.command);
        ASSERT_TRUE(libraries.count("libc.so.6")) << "the loader reported nothing";
        EXPECT_EQ(unexpected(libraries), "");
    }
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/level.png")) << "the export did not run";
}

TEST_F(LoadedLibraries, TheTerminalHostLoadsOnlyTheRuntimes) {
    if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
    TmuxPane pane(dir_, 80, 25);
    const std::string record = dir_ + "/terminal";
    ASSERT_TRUE(pane.start("cd " + shell_quote(dir_) +
                           " && LD_DEBUG=files LD_DEBUG_OUTPUT=" + shell_quote(record) + " " +
                           shell_quote(MMEDIT_BINARY) + " --host=terminal demo.sna; sleep 30"));
    ASSERT_TRUE(pane.wait_for_text("Level  0")) << pane.capture();
    pane.send_keys("Escape");
    const std::set<std::string> libraries = libraries_in(record);
    ASSERT_TRUE(libraries.count("libc.so.6")) << "the loader reported nothing";
    EXPECT_EQ(unexpected(libraries), "");
}

#if MMEDIT_HAVE_WINDOW
TEST_F(LoadedLibraries, TheWindowHostLoadsItsModuleAndSdl) {
    // With no display to open the run ends, but only after loading them.
    const std::set<std::string> libraries =
        loaded_by("window", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 '" +
                                std::string(MMEDIT_BINARY) + "' --host=window demo.sna");
    EXPECT_TRUE(libraries.count("mmedit-window.so")) << unexpected(libraries);
    EXPECT_TRUE(libraries.count("libSDL2-2.0.so.0")) << unexpected(libraries);
}

TEST_F(LoadedLibraries, WithoutTheModuleTheWindowHostSaysSoAndTheRestRuns) {
    // The program alone in a folder, where no module is beside it or in
    // the lib/ folder of its prefix.
    const std::string alone = dir_ + "/bin/mmedit";
    std::filesystem::create_directories(dir_ + "/bin");
    std::filesystem::copy_file(MMEDIT_BINARY, alone);
    std::filesystem::permissions(alone, std::filesystem::perms::owner_all);
    const auto run = [&](const std::string& arguments, std::string& out, std::string& err) {
        const std::string command =
            "cd '" + dir_ + "' && '" + alone + "' " + arguments + " </dev/null >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        const std::vector<uint8_t> o = read_file(dir_ + "/out.txt");
        const std::vector<uint8_t> e = read_file(dir_ + "/err.txt");
        out.assign(o.begin(), o.end());
        err.assign(e.begin(), e.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out, err;
    EXPECT_EQ(run("--host=window demo.sna", out, err), 1);
    EXPECT_EQ(err, "mmedit: the window host (mmedit-window.so) is not installed\n");
    EXPECT_EQ(run("--info demo.sna", out, err), 0) << err;
    EXPECT_NE(out.find("16K engine"), std::string::npos) << out;
}
#endif

}  // namespace
