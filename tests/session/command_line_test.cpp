// One grammar for the whole command line: options from the one table with
// their values, "--" ending the options, the DOS program's one-dash display
// options and the file names.
#include "session/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Scanned {
    bool ok = false;
    CommandLine line;
    std::string error;
    std::vector<std::string> words;  // the line's views point into these
};

// Builds an argument list like the one main receives and runs the scanner on it, keeping the words
// beside the result because the line refers into them.
Scanned scan(std::vector<std::string> words) {
    Scanned scanned;
    scanned.words = std::move(words);
    // The program name takes the argv[0] place. It has to go in before the pointers are gathered,
    // since inserting moves the strings and would leave earlier pointers stale.
    scanned.words.insert(scanned.words.begin(), "mmedit");
    std::vector<char*> argv;
    for (std::string& word : scanned.words) argv.push_back(word.data());
    scanned.ok =
        scan_command_line(static_cast<int>(argv.size()), argv.data(), scanned.line, scanned.error);
    return scanned;
}

std::vector<std::string> strings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

// The kinds are mixed on purpose: each list keeps its own entries in the order given, so -v and
// -Cga stay in sequence although options and a file stand between them. An option given without a
// value has an empty one.
TEST(CommandLine, OptionsDashedArgumentsAndFilesAreToldApart) {
    const Scanned s = scan({"-v", "--host=headless", "a.sna", "-Cga", "--no-mouse", "b.z80"});
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_EQ(s.line.options.size(), 2u);
    EXPECT_STREQ(s.line.options[0].entry->name, "--host");
    EXPECT_EQ(s.line.options[0].value, "headless");
    EXPECT_EQ(s.line.options[0].entry->part, OptionPart::HOST);
    EXPECT_EQ(s.line.options[1].value, "");
    EXPECT_EQ(strings(s.line.dashed), (std::vector<std::string>{"-v", "-Cga"}));
    EXPECT_EQ(strings(s.line.files), (std::vector<std::string>{"a.sna", "b.z80"}));
}

// Only the first "--" is a separator and is dropped. After it even --json, a known option, is a
// file name, and so is the second "--".
TEST(CommandLine, DoubleDashEndsTheOptions) {
    const Scanned s = scan({"--info", "--", "--json", "-v", "--"});
    ASSERT_TRUE(s.ok) << s.error;
    ASSERT_EQ(s.line.options.size(), 1u);
    EXPECT_TRUE(s.line.dashed.empty());
    EXPECT_EQ(strings(s.line.files), (std::vector<std::string>{"--json", "-v", "--"}));
}

// The value "b c" keeps its space because it arrives as one word. An option that was not given
// yields a null pointer.
TEST(CommandLine, ALoneDashIsADisplayArgumentAndTheLastValueOfAnOptionCounts) {
    const Scanned s = scan({"-", "--emulator=a", "--emulator=b c"});
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(strings(s.line.dashed), (std::vector<std::string>{"-"}));
    EXPECT_TRUE(s.line.files.empty());
    ASSERT_NE(last_given(s.line, "--emulator"), nullptr);
    EXPECT_EQ(last_given(s.line, "--emulator")->value, "b c");
    EXPECT_EQ(last_given(s.line, "--host"), nullptr);
}

TEST(CommandLine, MistakesNameTheOptionAndTheValueItWants) {
    // Names are case-sensitive, an empty value counts as a missing one, and an escape byte is
    // spelled out in the message. The last row has two mistakes, and the first one is reported.
    const struct {
        std::vector<std::string> words;
        std::string says;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus (try --help)"},
        {{"--Host=x"}, "unknown option --Host=x (try --help)"},
        {{"--\x1b[31m"}, "unknown option --\\x1b[31m (try --help)"},
        {{"--scale"}, "--scale needs a value (--scale=N)"},
        {{"--host="}, "--host needs a value (--host=NAME)"},
        {{"--export-text"}, "--export-text needs a file name (--export-text=FILE)"},
        {{"--emulator="}, "--emulator needs a value (--emulator=COMMAND)"},
        {{"--json=1"}, "--json takes no value"},
        {{"a.sna", "--no-idle=yes", "--bogus"}, "--no-idle takes no value"},
    };
    for (const auto& c : cases) {
        const Scanned s = scan(c.words);
        EXPECT_FALSE(s.ok) << c.says;
        EXPECT_EQ(s.error, c.says);
    }
    // The message must stay under 120 characters even for a word of 100002, so the quoted word has
    // to be cut.
    const Scanned long_one = scan({"--" + std::string(100000, 'q')});
    EXPECT_FALSE(long_one.ok);
    EXPECT_LT(long_one.error.size(), 120u);
}

TEST(CommandLine, EveryOptionIsInTheTableOnce) {
    const std::vector<OptionEntry>& table = option_table();
    for (size_t i = 0; i < table.size(); ++i) {
        // rfind with position 0 can match only at the start, so a result of 0 means the name
        // begins with "--".
        EXPECT_EQ(std::string(table[i].name).rfind("--", 0), 0u) << table[i].name;
        for (size_t j = i + 1; j < table.size(); ++j) EXPECT_STRNE(table[i].name, table[j].name);
    }
}

}  // namespace
