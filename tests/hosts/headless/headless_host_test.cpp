#include "hosts/headless/headless_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include "hosts/host_factory.h"
#include "pc/interrupts.h"
#include "pc/machine.h"
#include "support/editor_run.h"

// The modes of each kind are the adapter table's (tests/pc/adapter_test.cpp);
// here, that the names choose the kinds and the host presents the one named.
TEST(HeadlessHost, AdapterNamesChooseTheKindTheHostPresents) {
    const std::pair<const char*, AdapterKind> names[] = {{"vga", AdapterKind::VGA},
                                                         {"cga", AdapterKind::CGA},
                                                         {"mda", AdapterKind::MDA},
                                                         {"none", AdapterKind::NONE}};
    for (const auto& [name, want] : names) {
        AdapterKind kind = AdapterKind::VGA;
        ASSERT_TRUE(adapter_kind_for_name(name, kind)) << name;
        EXPECT_EQ(kind, want) << name;
        HeadlessHost host(kind, true, true, {});
        EXPECT_EQ(host.adapter_kind(), want) << name;
        EXPECT_EQ(host.power_on_mode(), adapter_info(want).power_on_mode) << name;
    }
    AdapterKind kind;
    EXPECT_FALSE(adapter_kind_for_name("ega", kind));
    EXPECT_FALSE(adapter_kind_for_name("VGA", kind));
    EXPECT_FALSE(adapter_kind_for_name("terminal", kind));  // a host's screen, not an adapter
}

TEST(HeadlessHost, OptionsSetTheServicesAndTheScript) {
    std::string dir = make_temp_dir();
    std::string script = dir + "/s.txt";
    ASSERT_TRUE(write_file(script, {'k', 'e', 'y', ' ', 'A', '\n'}));

    HostOptions options;
    options.adapter = "mda";
    options.no_mouse = true;
    options.script = script;
    std::string error;
    std::unique_ptr<Host> host = make_headless_host(options, error);
    ASSERT_TRUE(host) << error;
    EXPECT_FALSE(host->provides_mouse());
    EXPECT_TRUE(host->provides_idle());
    EXPECT_EQ(host->power_on_mode(), BIOS_MODE_MDA_TEXT);

    power_on(host.get());
    host->await_input(true);
    EXPECT_EQ(machine.console.size(), 1u);
    EXPECT_EQ(machine.console.front(), 'A');
    power_on(nullptr);

    options = HostOptions{};
    options.no_idle = true;
    host = make_headless_host(options, error);  // no script: nothing to run
    ASSERT_TRUE(host) << error;
    EXPECT_TRUE(host->provides_mouse());
    EXPECT_FALSE(host->provides_idle());
    std::filesystem::remove_all(dir);
}

TEST(HeadlessHost, ScriptsThatCannotBeReadOrParsedAreRefused) {
    std::string dir = make_temp_dir();
    HostOptions options;
    std::string error;

    options.script = dir + "/absent.txt";
    EXPECT_FALSE(make_headless_host(options, error));
    EXPECT_NE(error.find(dir + "/absent.txt"), std::string::npos) << error;

    options.script = dir + "/bad.txt";
    ASSERT_TRUE(write_file(options.script, {'\n', 'k', 'e', 'y', ' ', 'F', '0', '\n'}));
    EXPECT_FALSE(make_headless_host(options, error));
    EXPECT_EQ(error.rfind("script line 2: bad key name", 0), 0u) << error;

    options.script.clear();
    options.adapter = "ega";
    EXPECT_FALSE(make_headless_host(options, error));
    std::filesystem::remove_all(dir);
}

TEST(HeadlessHostDeathTest, EndsWithStatus3WhenTheScriptRunsOut) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Script script;
    std::string error;
    ASSERT_TRUE(parse_script("key A\n", script, error));
    HeadlessHost host(AdapterKind::VGA, true, true, script);
    EXPECT_EXIT(
        {
            power_on(&host);
            host.await_input(false);  // key A
            host.await_input(true);   // nothing left
        },
        testing::ExitedWithCode(3), "^mmedit: input script ended\n$");
}

TEST(HeadlessHostDeathTest, EndsWithStatus2WhenALineFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Script script;
    std::string error;
    ASSERT_TRUE(parse_script("\ndump /nonexistent-dir/x.bin\nkey A\n", script, error));
    HeadlessHost host(AdapterKind::VGA, true, true, script);
    EXPECT_EXIT(
        {
            power_on(&host);
            machine.video.mode = BIOS_MODE_VGA_256;
            host.await_input(true);
        },
        testing::ExitedWithCode(2), "^mmedit: script line 2: cannot write /nonexistent-dir/x.bin");
}

// Script lines run only when the program looks for a console character or
// idles with nothing pending; a pointer read takes what is queued and never
// runs a line.
TEST(HeadlessHost, LinesRunOnlyWhenTheProgramLooksForInputAndNothingIsPending) {
    Script script;
    std::string error;
    ASSERT_TRUE(parse_script("click 10 20\nkey A\nkey B\n", script, error)) << error;
    HeadlessHost host(AdapterKind::VGA, true, true, script);
    power_on(&host);
    auto call = [](uint8_t number, uint16_t ax) {
        Registers regs;
        regs.ax.x = ax;
        raise_interrupt(number, regs);
        return regs;
    };
    const uint16_t POINTER = 0x0003, STATUS = 0x0B00, IDLE = 0x1680;

    Registers pointer = call(INT_MOUSE, POINTER);  // nothing queued: no line runs
    EXPECT_EQ(pointer.bx.x, 0);
    EXPECT_TRUE(machine.mouse.pending.empty());
    EXPECT_EQ(call(INT_DOS, STATUS).ax.l(), 0);  // runs the click line, which queues no key
    EXPECT_EQ(machine.mouse.pending.size(), 2u);
    EXPECT_EQ(call(INT_DOS, STATUS).ax.l(), 0);  // the click is pending: key A waits
    call(INT_MULTIPLEX, IDLE);
    EXPECT_TRUE(machine.console.empty());
    pointer = call(INT_MOUSE, POINTER);
    EXPECT_EQ(pointer.bx.x, 1);
    EXPECT_EQ(pointer.cx.x, 20);
    pointer = call(INT_MOUSE, POINTER);
    EXPECT_EQ(pointer.bx.x, 0);
    EXPECT_EQ(call(INT_MOUSE, POINTER).bx.x, 0);  // held at the last position, still no line
    EXPECT_TRUE(machine.console.empty());
    call(INT_MULTIPLEX, IDLE);  // now nothing is pending: key A
    EXPECT_EQ(call(INT_DOS, STATUS).ax.l(), 0xFF);
    EXPECT_EQ(machine.console.size(), 1u);  // and not key B as well
    EXPECT_EQ(call(INT_DOS, 0x0800).ax.l(), 'A');
    EXPECT_EQ(call(INT_DOS, 0x0800).ax.l(), 'B');  // a waiting read runs the next line
    power_on(nullptr);
}
