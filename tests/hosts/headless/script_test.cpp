/*
 * Checks the script language from text to commands: the parse of a whole text, the reader that
 * gives one command at a time, the check that gives no commands, and the bounded reading of a
 * script file. Accepted scripts are compared field by field, and refused ones by their message,
 * which must start with the number of the offending line. Large inputs probe the limits on words,
 * line numbers and message length. The reader is held against the whole parse, so the two must
 * agree on commands and on mistakes.
 */
#include "hosts/headless/script.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A refusal is recorded as a test failure, with the parser's message, and the script is still
// returned. Callers check its size before indexing it.
Script parse_ok(const std::string& text) {
    Script script;
    std::string error;
    EXPECT_TRUE(parse_script(text, script, error)) << error;
    return script;
}

// Anything but exactly one command gives an empty list, which keeps the index below valid and
// fails the comparison in the caller.
std::vector<uint8_t> bytes_of(const std::string& line) {
    Script script = parse_ok(line);
    if (script.size() != 1) return {};
    return script[0].bytes;
}

}  // namespace

TEST(ScriptParse, EveryCommandWithItsLineNumber) {
    Script script = parse_ok(
        "# a session\n"
        "\n"
        "key ESC F1 y\n"
        "  type Hello\n"
        "byte 0 0x48 255\n"
        "click 10 20\n"
        "drag 1 2 3 4 5 6\n"
        "move 319 199\n"
        "screenshot shot.png\n"
        "dump screen.bin\n"
        "text screen.txt\n");
    ASSERT_EQ(script.size(), 9u);

    EXPECT_EQ(script[0].op, ScriptOp::KEYS);
    EXPECT_EQ(script[0].line, 3u);
    ASSERT_EQ(script[0].keys.size(), 3u);
    EXPECT_EQ(script[0].keys[0].bytes[0], 27);
    // F1 is one stroke of two bytes, 0 and 0x3B, so the count belongs to the stroke and not to the
    // number of keys.
    EXPECT_EQ(script[0].keys[1].count, 2);
    EXPECT_EQ(script[0].keys[1].bytes[1], 0x3B);
    EXPECT_EQ(script[0].keys[2].bytes[0], 'y');

    EXPECT_EQ(script[1].op, ScriptOp::BYTES);
    EXPECT_EQ(script[1].line, 4u);
    EXPECT_EQ(script[1].bytes, (std::vector<uint8_t>{'H', 'e', 'l', 'l', 'o'}));

    EXPECT_EQ(script[2].op, ScriptOp::BYTES);
    EXPECT_EQ(script[2].bytes, (std::vector<uint8_t>{0, 0x48, 255}));

    EXPECT_EQ(script[3].op, ScriptOp::CLICK);
    EXPECT_EQ(script[3].points, (std::vector<LogicalPoint>{{10, 20}}));
    EXPECT_EQ(script[4].op, ScriptOp::DRAG);
    EXPECT_EQ(script[4].points, (std::vector<LogicalPoint>{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(script[5].op, ScriptOp::MOVE);
    EXPECT_EQ(script[5].points, (std::vector<LogicalPoint>{{319, 199}}));

    EXPECT_EQ(script[6].op, ScriptOp::SCREENSHOT);
    EXPECT_EQ(script[6].file, "shot.png");
    EXPECT_EQ(script[7].op, ScriptOp::DUMP);
    EXPECT_EQ(script[7].file, "screen.bin");
    EXPECT_EQ(script[8].op, ScriptOp::TEXT);
    EXPECT_EQ(script[8].file, "screen.txt");
    EXPECT_EQ(script[8].line, 11u);
}

TEST(ScriptParse, CommentsBlankLinesAndLineEndings) {
    // Line endings with and without a carriage return are mixed on purpose. A comment starts where
    // "#" begins a word, even after a command.
    Script script = parse_ok(
        "   # indented comment\r\n"
        "\t\r\n"
        "#key ESC\n"
        "click 1 2 # trailing comment\r\n"
        "KEY esc\n"
        "dump a#b.bin\n"
        "key ENTER");  // no final line break
    ASSERT_EQ(script.size(), 4u);
    EXPECT_EQ(script[0].op, ScriptOp::CLICK);
    EXPECT_EQ(script[0].line, 4u);
    EXPECT_EQ(script[1].op, ScriptOp::KEYS);  // command words in any case
    EXPECT_EQ(script[2].file, "a#b.bin");     // "#" inside a word is no comment
    EXPECT_EQ(script[3].line, 7u);
    EXPECT_TRUE(parse_ok("").empty());
    EXPECT_TRUE(parse_ok("\n\n# only comments\n").empty());
}

TEST(ScriptParse, TypeTakesTheRestOfTheLineVerbatim) {
    // One separator after the verb is dropped and the rest is text: two blanks leave one to type,
    // and blanks at the end are kept.
    EXPECT_EQ(bytes_of("type a b"), (std::vector<uint8_t>{'a', ' ', 'b'}));
    EXPECT_EQ(bytes_of("type  lead"), (std::vector<uint8_t>{' ', 'l', 'e', 'a', 'd'}));
    EXPECT_EQ(bytes_of("type x  "), (std::vector<uint8_t>{'x', ' ', ' '}));
    // Unlike in other commands, "#" has no special meaning here, so a script cannot put a comment
    // after typed text.
    EXPECT_EQ(bytes_of("type #1 # not a comment"),
              (std::vector<uint8_t>{'#', '1', ' ', '#', ' ', 'n', 'o', 't', ' ', 'a', ' ', 'c', 'o',
                                    'm', 'm', 'e', 'n', 't'}));
    // A tab also serves as the separator, the next tab is typed as 9, and the final carriage
    // return counts as part of the line ending.
    EXPECT_EQ(bytes_of("type\tz\tz\r"), (std::vector<uint8_t>{'z', 9, 'z'}));
    // Letters of code page 437, written in UTF-8, type their codes.
    EXPECT_EQ(bytes_of("type caf\xC3\xA9 \xC2\xA3"),
              (std::vector<uint8_t>{'c', 'a', 'f', 0x82, ' ', 0x9C}));
}

TEST(ScriptParse, NumbersInDecimalAndHexWithinRange) {
    EXPECT_EQ(bytes_of("byte 0 255 0x00 0xFF 0Xab 007"),
              (std::vector<uint8_t>{0, 255, 0, 255, 0xAB, 7}));
    Script script = parse_ok("click 65535 0x10\n");
    ASSERT_EQ(script.size(), 1u);
    // 65535 is the highest coordinate accepted. Positions beyond the screen are no parse error;
    // the bound is that of 16 bits.
    EXPECT_EQ(script[0].points[0], (LogicalPoint{65535, 16}));
}

TEST(ScriptParse, BadLinesNameTheirLine) {
    struct Case {
        std::string line;
        std::string says;
    };
    // Many rows sit just past a limit, such as 256 and 0x100 for a byte or 65536 for a coordinate.
    // The twenty nines exceed even 64 bits, so they must be refused and not wrapped into range. A
    // drag needs at least four numbers and an even count. One literal is split after \x01 because
    // the b that follows would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"keys ESC", "unknown command"},
        {"key", "key needs"},
        {"key F11", "bad key name \"F11\""},
        {"key ESC CTRL+1", "bad key name \"CTRL+1\""},
        {"key ab", "bad key name"},
        {"type", "type needs text"},
        {"type ", "type needs text"},
        {"type a\x01"
         "b",
         "control character"},
        {"type \xC3", "not valid UTF-8"},
        {"type \xE2\x98\xBA", "code page 437 has no place"},
        {"type \xE2\x82\xAC", "code page 437 has no place"},
        {"byte", "byte needs"},
        {"byte 256", "bad byte \"256\""},
        {"byte -1", "bad byte"},
        {"byte 0x", "bad byte"},
        {"byte 0x100", "bad byte"},
        {"byte 12a", "bad byte"},
        {"byte 1.5", "bad byte"},
        {"click", "click needs two numbers"},
        {"click 10", "click needs two numbers"},
        {"click 10 20 30", "click needs two numbers"},
        {"click x 20", "bad coordinate \"x\""},
        {"click 10 -1", "bad coordinate"},
        {"click 65536 0", "bad coordinate"},
        {"click 99999999999999999999 0", "bad coordinate"},
        {"move 5", "move needs two numbers"},
        {"drag 1 2", "drag needs two or more positions"},
        {"drag 1 2 3", "drag needs two or more positions"},
        {"drag 1 2 3 4 5", "drag needs two or more positions"},
        {"drag 1 2 3 y", "bad coordinate"},
        {"screenshot", "screenshot needs one file name"},
        {"screenshot a.png b.png", "screenshot needs one file name"},
        {"dump", "dump needs one file name"},
        {"text # no file", "text needs one file name"},
    };
    for (const Case& c : cases) {
        // Good lines, a blank and a comment before the bad one: line 5.
        std::string text = "key ESC\n\n# comment\ntype ok\n" + c.line + "\nkey F11\n";
        Script script;
        std::string error;
        EXPECT_FALSE(parse_script(text, script, error)) << c.line;
        EXPECT_EQ(error.rfind("script line 5: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(ScriptParse, HugeLinesGiveShortMessagesOrParseWhole) {
    Script script;
    std::string error;
    std::string name(100000, 'x');
    // The message quotes only the start of a huge word, followed by dots, so its length does not
    // grow with the script.
    EXPECT_FALSE(parse_script("key " + name, script, error));
    EXPECT_LT(error.size(), 120u);
    EXPECT_NE(error.find("xxx...\""), std::string::npos);

    std::string digits(5000, '9');
    // With 5000 digits, a value accumulated without an overflow check could wrap round to
    // something acceptable.
    EXPECT_FALSE(parse_script("byte " + digits, script, error));
    EXPECT_FALSE(parse_script("click " + digits + " 1", script, error));

    std::string many = "byte";
    for (int i = 0; i < 20000; ++i) many += " 0x41";
    // Emptied so that the first entry below is the command just parsed, whatever the refused calls
    // left behind.
    script.clear();
    ASSERT_TRUE(parse_script(many, script, error)) << error;
    EXPECT_EQ(script[0].bytes.size(), 20000u);
}

TEST(ScriptParse, LineNumbersCountPastManyLines) {
    std::string text;
    // More lines than 16 bits can count: a counter of that width would report 70001 - 65536 =
    // 4465.
    for (int i = 0; i < 70000; ++i) text += "# filler\n";
    text += "nonsense\n";
    Script script;
    std::string error;
    EXPECT_FALSE(parse_script(text, script, error));
    EXPECT_EQ(error.rfind("script line 70001: ", 0), 0u) << error;
}

// A message shows the script's bytes escaped: no escape sequence reaches
// the terminal, and a NUL does not cut the message short.
TEST(ScriptParse, MessagesShowControlBytesEscaped) {
    Script script;
    std::string error;
    // The length of 12 is given because the text contains a NUL, where a string built from the
    // bare literal would end.
    EXPECT_FALSE(parse_script(std::string("key \x1b[2J\0F11", 12), script, error));
    EXPECT_EQ(error, "script line 1: bad key name \"\\x1b[2J\\x00F11\"");
    // 0x9B alone is a control code that can open a terminal sequence, so it is escaped like ESC.
    // The literal is split to keep the 1 out of the hex escape.
    EXPECT_FALSE(
        parse_script("\x9b"
                     "1m 2 3",
                     script, error));
    EXPECT_EQ(error, "script line 1: unknown command \"\\x9b1m\"");
}

TEST(ScriptFile, ALongerScriptOrAnEndlessStreamIsRefused) {
    std::string text, error;
    // This device never ends, so the limit has to stop the reading itself. The refusal leaves no
    // partial text behind.
    EXPECT_FALSE(read_script_file("/dev/zero", text, error, 10000));
    EXPECT_EQ(error, "script /dev/zero is longer than 10000 bytes");
    EXPECT_TRUE(text.empty());

    const std::string path = testing::TempDir() + "script-size-test.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("key ESC\n", file);
    std::fclose(file);
    // The file has exactly 8 bytes: a limit of 8 accepts it and 7 refuses it, so the limit is
    // inclusive.
    EXPECT_TRUE(read_script_file(path, text, error, 8)) << error;
    EXPECT_EQ(text, "key ESC\n");
    EXPECT_FALSE(read_script_file(path, text, error, 7));
    std::remove(path.c_str());
}

// However long a line, it is split into at most SCRIPT_WORDS_MAX words.
TEST(ScriptParse, ALineOfTooManyWordsIsRefused) {
    Script script;
    std::string error;
    std::string line = "byte";
    for (size_t i = 0; i < SCRIPT_WORDS_MAX - 1; ++i) line += " 1";
    ASSERT_TRUE(parse_script(line, script, error)) << error;  // the verb and 65,535 numbers
    // The verb counts as a word, so the line before was exactly at the limit and one more number
    // makes 65537.
    EXPECT_FALSE(parse_script(line + " 1", script, error));
    EXPECT_EQ(error, "script line 1: more than 65536 words");
}

// Read one command at a time, a script gives what the whole parse gives,
// and stops at the same mistake.
TEST(ScriptReader, GivesTheCommandsOfTheWholeParseOneAtATime) {
    const std::string text = "# start\nkey a b\n\ntype x y\r\nclick 1 2\n  \ndrag 1 2 3 4\nbyte 7";
    const Script whole = parse_ok(text);
    ScriptReader reader(text);
    // The same command object is filled again and again. After "key a b" the next command must
    // have no keys, so the size comparison would show leftovers.
    ScriptCommand command;
    std::string error;
    for (const ScriptCommand& expected : whole) {
        ASSERT_TRUE(reader.next(command, error)) << error;
        EXPECT_EQ(command.op, expected.op);
        EXPECT_EQ(command.line, expected.line);
        EXPECT_EQ(command.bytes, expected.bytes);
        EXPECT_EQ(command.points, expected.points);
        EXPECT_EQ(command.keys.size(), expected.keys.size());
    }
    // False means either the end or a mistake; an empty error is what marks the end.
    EXPECT_FALSE(reader.next(command, error));
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(check_script(text, error));

    ScriptReader bad("key a\nkey F11\n");
    // The reader hands out the good command before it meets the bad line, so a caller may already
    // have acted on it. check_script refuses the same text as a whole.
    EXPECT_TRUE(bad.next(command, error));
    EXPECT_FALSE(bad.next(command, error));
    EXPECT_EQ(error, "script line 2: bad key name \"F11\"");
    EXPECT_FALSE(check_script("key a\nkey F11\n", error));
}
