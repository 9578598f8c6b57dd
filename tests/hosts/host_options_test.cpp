/*
 * Takes argument words the way main would get them, runs them through scan_command_line and then
 * parse_host_options, and checks the resulting fields or the error text. The parse helper carries
 * that path for all the option tests and hands back success, options and message together. Two
 * further tests hold the messages and the usage text against the table from host_entries, so what
 * they expect follows the hosts built in. The last test starts the real program through a shell,
 * with no display and no terminal, and checks its exit status and its message.
 */
#include "hosts/host_options.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "fixtures/snapshot_builder.h"
#include "hosts/host_table.h"
#include "support/editor_run.h"

namespace {

struct Parsed {
    bool ok;
    HostOptions options;
    std::string error;
};

Parsed parse(std::vector<std::string> words) {
    // Must come before the pointers are collected: inserting can move the strings, and pointers
    // taken earlier would dangle.
    words.insert(words.begin(), "mmedit");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // The closing null is not part of the count passed on: one option word gives a count of 2 and
    // an argv of 3 entries.
    argv.push_back(nullptr);
    Parsed parsed;
    CommandLine line;
    // The second step runs only if the scan succeeded, so error holds the message of the step that
    // failed.
    parsed.ok =
        scan_command_line(static_cast<int>(words.size()), argv.data(), line, parsed.error) &&
        parse_host_options(line, parsed.options, parsed.error);
    return parsed;
}

}  // namespace

TEST(HostOptions, DefaultsLeaveTheChoiceOpen) {
    Parsed p = parse({"-v", "game.sna", "-", "-x"});  // the editor's own arguments
    ASSERT_TRUE(p.ok) << p.error;
    // An empty host means that none was chosen; it cannot be typed, since --host= is refused.
    EXPECT_EQ(p.options.host, "");
    EXPECT_EQ(p.options.adapter, "vga");
    EXPECT_FALSE(p.options.no_mouse);
    EXPECT_FALSE(p.options.no_idle);
    EXPECT_EQ(p.options.script, "");
    // 0 lies outside the accepted scales, 1 to 16, so it can stand for no scale given.
    EXPECT_EQ(p.options.scale, 0);
    EXPECT_FALSE(p.options.show_help);
    EXPECT_FALSE(p.options.show_version);
}

TEST(HostOptions, EachOptionSetsItsField) {
    Parsed p = parse(
        {"--host=headless", "--adapter=cga", "--no-mouse", "--no-idle", "--script=-", "game.sna"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.host, "headless");
    EXPECT_EQ(p.options.adapter, "cga");
    EXPECT_TRUE(p.options.no_mouse);
    EXPECT_TRUE(p.options.no_idle);
    EXPECT_EQ(p.options.script, "-");

    // 16 is the largest scale accepted; 17 is among the mistakes below.
    p = parse({"--host=window", "--scale=16"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.host, "window");
    EXPECT_EQ(p.options.scale, 16);

    p = parse({"--scale=1"});  // the window may still be chosen
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.host, "");
    EXPECT_EQ(p.options.scale, 1);

    // --no-mouse goes with the terminal host, while --adapter and --script are refused there.
    p = parse({"--host=terminal", "--no-mouse"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.host, "terminal");

    p = parse({"--help", "--version"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.show_help);
    EXPECT_TRUE(p.options.show_version);
}

TEST(HostOptions, TheLastOfARepeatedOptionCounts) {
    // The repeats need not be neighbours: --host stands between the two adapters, and none still
    // replaces mda.
    Parsed p =
        parse({"--adapter=mda", "--host=headless", "--adapter=none", "--script=a", "--script=b"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.adapter, "none");
    EXPECT_EQ(p.options.script, "b");
}

TEST(HostOptions, HeadlessOptionsChooseTheHeadlessHost) {
    // vga is also the default adapter, so it is the presence of the option that picks the headless
    // host, not a value that differs from the default.
    for (const char* option : {"--adapter=vga", "--script=s.txt"}) {
        Parsed p = parse({option});
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.host, "headless") << option;
    }
}

TEST(HostOptions, MistakesAreRefusedWithAMessage) {
    struct Case {
        std::vector<std::string> words;
        std::string says;
    };
    // Conflicts are found whatever the order of the words: --adapter=mda is refused although
    // --host=terminal comes after it. With --script=s.txt --scale=2 no host is named, but the
    // script implies headless, which has no scale. The scale of twenty nines is too large for 64
    // bits and must be refused, not wrapped into range.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--Host=headless"}, "unknown option"},
        {{"--host"}, "--host needs a value"},
        {{"--host="}, "--host needs a value"},
        {{"--host=dos"}, "unknown host dos"},
        {{"--adapter=ega"}, "unknown adapter ega"},
        {{"--adapter=VGA"}, "unknown adapter"},
        {{"--script="}, "--script needs a file name"},
        {{"--scale=0"}, "bad scale"},
        {{"--scale=17"}, "bad scale"},
        {{"--scale=-2"}, "bad scale"},
        {{"--scale=2x"}, "bad scale"},
        {{"--scale=99999999999999999999"}, "bad scale"},
        {{"--no-mouse=yes"}, "takes no value"},
        {{"--help=1"}, "takes no value"},
        {{"--host=window", "--script=s.txt"}, "--script is an option of the headless host"},
        {{"--adapter=mda", "--host=terminal"}, "--adapter is an option of the headless host"},
        {{"--host=headless", "--scale=2"}, "--scale is an option of the window host"},
        {{"--script=s.txt", "--scale=2"}, "--scale is an option of the window host"},
        {{"-v", "game.sna", "--version", "--nope"}, "unknown option --nope"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.words);
        EXPECT_FALSE(p.ok) << c.words.back();
        // Only a part of the message has to match, so a row can leave out wording that it does not
        // test.
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.words.back() << " -> " << p.error;
    }
    // A name of 100000 characters must not be echoed whole; the message stays under 120 bytes.
    Parsed p = parse({"--" + std::string(100000, 'q')});
    EXPECT_FALSE(p.ok);
    EXPECT_LT(p.error.size(), 120u);
}

TEST(HostOptions, AnUnknownHostListsTheHostsTheUsageLists) {
    size_t count = 0;
    const HostEntry* hosts = host_entries(count);
    std::vector<std::string> built;
    // A null make marks a host that the table names but this build cannot create.
    for (size_t i = 0; i < count; ++i)
        if (hosts[i].make != nullptr) built.push_back(hosts[i].name);
    // With fewer than two hosts the " or " of the list would not be tested.
    ASSERT_GE(built.size(), 2u);
    std::string list;
    // Joins the names as the message does: two give "a or b", three give "a, b or c".
    for (size_t i = 0; i < built.size(); ++i)
        list += (i == 0 ? "" : i + 1 == built.size() ? " or " : ", ") + built[i];
    const Parsed p = parse({"--host=dos"});
    EXPECT_EQ(p.error, "unknown host dos (" + list + ")");
    const std::string usage = host_usage();
    // Comparing the two truths checks both directions: a built host must be in the usage, and one
    // not built must be absent.
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(usage.find(std::string("--host=") + hosts[i].name) != std::string::npos,
                  hosts[i].make != nullptr)
            << hosts[i].name;
}

TEST(HostOptions, UsageNamesEveryOptionAndOnlyTheHostsOfThisBuild) {
    std::string usage = host_usage();
    for (const char* option : {"--scale=N", "--adapter=", "--script=FILE", "--no-mouse",
                               "--no-idle", "--help", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    size_t count = 0;
    const HostEntry* hosts = host_entries(count);
    for (size_t i = 0; i < count; ++i) {
        // The indent before and the space after pin the match to a whole name at its place in the
        // usage, so a longer name with the same beginning does not count.
        const std::string line = std::string("  --host=") + hosts[i].name + " ";
        EXPECT_EQ(usage.find(line) != std::string::npos, hosts[i].make != nullptr) << line;
    }
    EXPECT_NE(usage.find("--host=headless"), std::string::npos);
#if MMEDIT_HAVE_WINDOW
    EXPECT_NE(usage.find("--host=window"), std::string::npos);
#else
    EXPECT_EQ(usage.find("--host=window"), std::string::npos);
#endif
}

#if MMEDIT_HAVE_WINDOW || MMEDIT_HAVE_TERMINAL
TEST(HostChoice, WithNoDisplayAndNoTerminalTheRunEndsWithStatus1) {
    // No display to open (the X11 driver with no DISPLAY), standard input
    // and output not terminals.
    std::string dir = make_temp_dir();
    ASSERT_TRUE(SnapshotBuilder(FixtureEngine::K16).write(dir + "/game.sna"));
    // The folder change lets the program find game.sna by its bare name. Naming the x11 driver
    // keeps SDL from picking another one that needs no display.
    std::string command =
        "cd '" + dir +
        "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 '" MMEDIT_BINARY
        "' game.sna < /dev/null > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    // The exit status means something only if the shell ended normally, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::vector<uint8_t> err = read_file(dir + "/err.txt");
    EXPECT_NE(std::string(err.begin(), err.end())
                  .find("mmedit: no display or terminal to run on (try --host=headless)\n"),
              std::string::npos);
    std::filesystem::remove_all(dir);
}
#endif
