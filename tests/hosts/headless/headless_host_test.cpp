#include "hosts/headless/headless_host.h"

#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include "hosts/host_factory.h"
#include "pc/interrupts.h"
#include "pc/pc.h"
#include "pc/power_on.h"
#include "support/editor_run.h"

// The modes of each kind are the adapter table's (tests/pc/adapter_test.cpp);
// here, that the names choose the kinds and the host presents the one named.
TEST(HeadlessHost, AdapterNamesChooseTheKindTheHostPresents) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    const std::pair<const char*, AdapterKind> names[] = {{"vga", AdapterKind::VGA},
                                                         {"cga", AdapterKind::CGA},
                                                         {"mda", AdapterKind::MDA},
                                                         {"none", AdapterKind::NONE}};
    for (const auto& [name, want] : names) {
        AdapterKind kind = AdapterKind::VGA;
        ASSERT_TRUE(adapter_kind_for_name(name, kind)) << name;
        EXPECT_EQ(kind, want) << name;
        HeadlessHost host(pc, kind, true, true, Script{});
        EXPECT_EQ(host.adapter_kind(), want) << name;
        EXPECT_EQ(host.power_on_mode(), adapter_info(want).power_on_mode) << name;
    }
    AdapterKind kind;
    EXPECT_FALSE(adapter_kind_for_name("ega", kind));
    EXPECT_FALSE(adapter_kind_for_name("VGA", kind));
    EXPECT_FALSE(adapter_kind_for_name("terminal", kind));  // a host's screen, not an adapter
}

TEST(HeadlessHost, OptionsSetTheServicesAndTheScript) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    std::string dir = make_temp_dir();
    std::string script = dir + "/s.txt";
    ASSERT_TRUE(write_file(script, {'k', 'e', 'y', ' ', 'A', '\n'}));

    HostOptions options;
    options.adapter = "mda";
    options.no_mouse = true;
    options.script = script;
    std::string error;
    std::unique_ptr<Host> host = make_headless_host(pc, options, error);
    ASSERT_TRUE(host) << error;
    EXPECT_FALSE(host->provides_mouse());
    EXPECT_TRUE(host->provides_idle());
    EXPECT_EQ(host->power_on_mode(), BIOS_MODE_MDA_TEXT);

    power_on(pc, host.get());
    host->await_input(true);
    EXPECT_EQ(pc.console.size(), 1u);
    EXPECT_EQ(pc.console.front(), 'A');

    options = HostOptions{};
    options.no_idle = true;
    host = make_headless_host(pc, options, error);  // no script: nothing to run
    ASSERT_TRUE(host) << error;
    EXPECT_TRUE(host->provides_mouse());
    EXPECT_FALSE(host->provides_idle());
    std::filesystem::remove_all(dir);
}

TEST(HeadlessHost, ScriptsThatCannotBeReadOrParsedAreRefused) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    std::string dir = make_temp_dir();
    HostOptions options;
    std::string error;

    options.script = dir + "/absent.txt";
    EXPECT_FALSE(make_headless_host(pc, options, error));
    EXPECT_NE(error.find(dir + "/absent.txt"), std::string::npos) << error;

    options.script = dir + "/bad.txt";
    ASSERT_TRUE(write_file(options.script, {'\n', 'k', 'e', 'y', ' ', 'F', '0', '\n'}));
    EXPECT_FALSE(make_headless_host(pc, options, error));
    EXPECT_EQ(error.rfind("script line 2: bad key name", 0), 0u) << error;

    options.script.clear();
    options.adapter = "ega";
    EXPECT_FALSE(make_headless_host(pc, options, error));
    std::filesystem::remove_all(dir);
}

TEST(HeadlessHostDeathTest, EndsWithStatus3WhenTheScriptRunsOut) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Script script;
    std::string error;
    ASSERT_TRUE(parse_script("key A\n", script, error));
    HeadlessHost host(pc, AdapterKind::VGA, true, true, script);
    EXPECT_EXIT(
        {
            power_on(pc, &host);
            host.await_input(false);  // key A
            host.await_input(true);   // nothing left
        },
        testing::ExitedWithCode(3), "^mmedit: input script ended\n$");
}

TEST(HeadlessHostDeathTest, EndsWithStatus2WhenALineFails) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Script script;
    std::string error;
    ASSERT_TRUE(parse_script("\ndump /nonexistent-dir/x.bin\nkey A\n", script, error));
    HeadlessHost host(pc, AdapterKind::VGA, true, true, script);
    EXPECT_EXIT(
        {
            power_on(pc, &host);
            pc.video.mode = BIOS_MODE_VGA_256;
            host.await_input(true);
        },
        testing::ExitedWithCode(2), "^mmedit: script line 2: cannot write /nonexistent-dir/x.bin");
}

// Script lines run only when the program looks for a console character or
// idles with nothing pending; a pointer read takes what is queued and never
// runs a line.
TEST(HeadlessHost, LinesRunOnlyWhenTheProgramLooksForInputAndNothingIsPending) {
    auto pc_owner = std::make_unique<Pc>();
    Pc& pc = *pc_owner;
    Script script;
    std::string error;
    ASSERT_TRUE(parse_script("click 10 20\nkey A\nkey B\n", script, error)) << error;
    HeadlessHost host(pc, AdapterKind::VGA, true, true, script);
    power_on(pc, &host);
    auto call = [&pc](uint8_t number, uint16_t ax) {
        Registers regs;
        regs.ax.x = ax;
        raise_interrupt(pc, number, regs);
        return regs;
    };
    const uint16_t POINTER = 0x0003, STATUS = 0x0B00, IDLE = 0x1680;
    call(INT_MOUSE, 0x0000);  // the driver reset, and its pointer shown as the
    call(INT_MOUSE, 0x0001);  // editor shows it while it waits for a command

    Registers pointer = call(INT_MOUSE, POINTER);  // nothing queued: no line runs
    EXPECT_EQ(pointer.bx.x, 0);
    EXPECT_TRUE(pc.mouse.pending.empty());
    EXPECT_EQ(call(INT_DOS, STATUS).ax.l(), 0);  // runs the click line, which queues no key
    // Through the driver: the pointer moves there, the button goes down, up.
    EXPECT_EQ(pc.mouse.pending.size(), 3u);
    EXPECT_EQ(call(INT_DOS, STATUS).ax.l(), 0);  // the click is pending: key A waits
    call(INT_MULTIPLEX, IDLE);
    EXPECT_TRUE(pc.console.empty());
    pointer = call(INT_MOUSE, POINTER);
    EXPECT_EQ(pointer.bx.x, 0);
    EXPECT_EQ(pointer.cx.x, 20);
    pointer = call(INT_MOUSE, POINTER);
    EXPECT_EQ(pointer.bx.x, 1);
    EXPECT_EQ(pointer.cx.x, 20);
    pointer = call(INT_MOUSE, POINTER);
    EXPECT_EQ(pointer.bx.x, 0);
    EXPECT_EQ(call(INT_MOUSE, POINTER).bx.x, 0);  // held at the last position, still no line
    EXPECT_TRUE(pc.console.empty());
    call(INT_MULTIPLEX, IDLE);  // now nothing is pending: key A
    EXPECT_EQ(call(INT_DOS, STATUS).ax.l(), 0xFF);
    EXPECT_EQ(pc.console.size(), 1u);  // and not key B as well
    EXPECT_EQ(call(INT_DOS, 0x0800).ax.l(), 'A');
    EXPECT_EQ(call(INT_DOS, 0x0800).ax.l(), 'B');  // a waiting read runs the next line
}
