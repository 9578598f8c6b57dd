// The terminal's key and mouse sequences as console bytes and mouse reports.
#include "hosts/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Gives the whole text to a fresh decoder in one call. The text has to end on a finished key or
// report: expire is not called here, so input that leaves bytes held, such as a lone ESC, fails
// the expectation inside and belongs in the ExpiryCase table instead.
DecodedInput decode(const std::string& text) {
    KeyDecoder decoder;
    DecodedInput out;
    decoder.feed(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out);
    EXPECT_FALSE(decoder.incomplete()) << "left waiting after the whole input";
    return out;
}

// An extended key is expected as two bytes, 0 and then its scan code, so Up is {0, 0x48}. An empty
// console list means that the input is swallowed and types nothing.
struct KeyCase {
    const char* name;
    std::string sent;
    Bytes console;
};

// Built with a length so that embedded NUL bytes survive.
std::string bytes_of(std::initializer_list<char> bytes) {
    return std::string(bytes);
}

// Two tests run this table, one feeding each entry whole and one byte by byte, so an entry must
// finish by itself and must not be a mouse report. In the modifier entries the second number is 1
// plus Shift 1, Alt 2 and Ctrl 4: 5 is Ctrl, and 6 is Ctrl with Shift. "alt 1" and "alt 0" are
// written as two literals because a \x escape takes in every hex digit that follows it.
const std::vector<KeyCase> KEY_CASES = {
    // Characters and control codes pass as the console delivers them.
    {"letter", "a", {'a'}},
    {"capital", "Q", {'Q'}},
    {"enter", "\r", {13}},
    {"line feed", "\n", {10}},
    {"tab", "\t", {9}},
    {"ctrl c", "\x03", {3}},
    {"ctrl s", "\x13", {0x13}},
    {"ctrl q", "\x11", {0x11}},
    {"ctrl z", "\x1a", {0x1a}},
    {"backspace as DEL", "\x7f", {8}},
    {"backspace as BS", "\x08", {8}},
    {"ctrl space", bytes_of({'\0'}), {0, 0x03}},
    // Cursor keys, CSI and SS3 forms.
    {"up csi", "\x1b[A", {0, 0x48}},
    {"down csi", "\x1b[B", {0, 0x50}},
    {"right csi", "\x1b[C", {0, 0x4D}},
    {"left csi", "\x1b[D", {0, 0x4B}},
    {"up ss3", "\x1bOA", {0, 0x48}},
    {"down ss3", "\x1bOB", {0, 0x50}},
    {"right ss3", "\x1bOC", {0, 0x4D}},
    {"left ss3", "\x1bOD", {0, 0x4B}},
    {"home csi", "\x1b[H", {0, 0x47}},
    {"end csi", "\x1b[F", {0, 0x4F}},
    {"home ss3", "\x1bOH", {0, 0x47}},
    {"end ss3", "\x1bOF", {0, 0x4F}},
    {"home vt220", "\x1b[1~", {0, 0x47}},
    {"end vt220", "\x1b[4~", {0, 0x4F}},
    {"home rxvt", "\x1b[7~", {0, 0x47}},
    {"end rxvt", "\x1b[8~", {0, 0x4F}},
    {"insert", "\x1b[2~", {0, 0x52}},
    {"delete", "\x1b[3~", {0, 0x53}},
    {"page up", "\x1b[5~", {0, 0x49}},
    {"page down", "\x1b[6~", {0, 0x51}},
    // Function keys.
    {"f1 ss3", "\x1bOP", {0, 0x3B}},
    {"f2 ss3", "\x1bOQ", {0, 0x3C}},
    {"f3 ss3", "\x1bOR", {0, 0x3D}},
    {"f4 ss3", "\x1bOS", {0, 0x3E}},
    {"f1 csi", "\x1b[11~", {0, 0x3B}},
    {"f2 csi", "\x1b[12~", {0, 0x3C}},
    {"f3 csi", "\x1b[13~", {0, 0x3D}},
    {"f4 csi", "\x1b[14~", {0, 0x3E}},
    {"f5", "\x1b[15~", {0, 0x3F}},
    {"f6", "\x1b[17~", {0, 0x40}},
    {"f7", "\x1b[18~", {0, 0x41}},
    {"f8", "\x1b[19~", {0, 0x42}},
    {"f9", "\x1b[20~", {0, 0x43}},
    {"f10", "\x1b[21~", {0, 0x44}},
    {"f1 linux console", "\x1b[[A", {0, 0x3B}},
    {"f5 linux console", "\x1b[[E", {0, 0x3F}},
    // Modifiers as a PC keyboard reports them: Shift leaves the cursor keys
    // alone, Ctrl and Alt have codes of their own.
    {"shift up", "\x1b[1;2A", {0, 0x48}},
    {"ctrl up", "\x1b[1;5A", {0, 0x8D}},
    {"alt left", "\x1b[1;3D", {0, 0x9B}},
    {"ctrl shift right", "\x1b[1;6C", {0, 0x74}},
    {"ctrl delete", "\x1b[3;5~", {0, 0x93}},
    {"shift f5", "\x1b[15;2~", {0, 0x58}},
    {"ctrl f1", "\x1b[1;5P", {0, 0x5E}},
    {"alt f10", "\x1b[21;3~", {0, 0x71}},
    {"ctrl f1 ss3", "\x1bO5P", {0, 0x5E}},
    {"shift tab", "\x1b[Z", {0, 0x0F}},
    // ESC before a key is that key with Alt (meta sends escape).
    {"alt x", "\x1bx", {0, 0x2D}},
    {"alt shift x", "\x1bX", {0, 0x2D}},
    {"alt 1",
     "\x1b"
     "1",
     {0, 0x78}},
    {"alt 0",
     "\x1b"
     "0",
     {0, 0x81}},
    {"alt comma", "\x1b,", {0, 0x33}},
    {"alt backspace", "\x1b\x7f", {0, 0x0E}},
    {"alt with no pc code", "\x1b!", {}},
    // The keypad in application mode types its characters.
    {"keypad 7", "\x1bOw", {'7'}},
    {"keypad enter", "\x1bOM", {13}},
    {"keypad plus", "\x1bOk", {'+'}},
    // UTF-8 characters with a place in code page 437, and without.
    {"e acute", "\xc3\xa9", {0x82}},
    {"light shade", "\xe2\x96\x91", {0xB0}},
    {"no-break space", "\xc2\xa0", {0xFF}},
    {"euro sign has no code", "\xe2\x82\xac", {}},
    {"smiley is a control code's symbol", "\xe2\x98\xba", {}},
    {"emoji", "\xf0\x9f\x98\x80", {}},
    {"overlong slash", "\xc0\xaf", {}},
    {"stray continuation", "\x80", {}},
    {"truncated then ascii", "\xe2\x96z", {'z'}},
    // What no key sends, or what we never ask for, is dropped.
    {"f11", "\x1b[23~", {}},
    {"unknown tilde", "\x1b[99~", {}},
    {"device attributes reply", "\x1b[?1;2c", {}},
    {"focus in", "\x1b[I", {}},
    {"intermediate byte", "\x1b[1 q", {}},
    {"linux console not a key", "\x1b[[Z", {}},
    // Several at once, in order.
    {"mixed", "x\x1b[Ay\x1bOP\r", {'x', 0, 0x48, 'y', 0, 0x3B, 13}},
    {"escape twice then a key", "\x1b\x1b[B", {27, 0, 0x50}},
    {"control code breaks a sequence off", "\x1b[1\x03", {3}},
    {"escape restarts a sequence", "\x1b[1\x1b[C", {0, 0x4D}},
    {"escape then enter", "\x1b\r", {27, 13}},
};

TEST(KeyDecoderTest, SequencesBecomeConsoleBytes) {
    for (const KeyCase& key : KEY_CASES) {
        const DecodedInput out = decode(key.sent);
        EXPECT_EQ(out.console, key.console) << key.name;
        // The comparison above looks at console bytes only, so a key wrongly read as a mouse
        // report as well would go unnoticed without this.
        EXPECT_TRUE(out.mouse.empty()) << key.name;
    }
}

// A read from the terminal can end in the middle of a sequence. One byte per call tries every
// split point: Delete, "\x1b[3~", arrives in four calls. The state between bytes has to live in
// the decoder, and feed has to append to `out`, since one `out` gathers the whole entry.
TEST(KeyDecoderTest, SequencesSplitAcrossReadsDecodeTheSame) {
    for (const KeyCase& key : KEY_CASES) {
        KeyDecoder decoder;
        DecodedInput out;
        for (char byte : key.sent) {
            const uint8_t b = static_cast<uint8_t>(byte);
            decoder.feed(&b, 1, out);
        }
        // No expire comes before this, so the last byte alone must complete the key.
        EXPECT_FALSE(decoder.incomplete()) << key.name;
        EXPECT_EQ(out.console, key.console) << key.name;
    }
}

TEST(KeyDecoderTest, PartialSequenceWaitsWithoutOutput) {
    // F5's number with the modifier announced but not yet sent. Settling at this point would give
    // plain F5, 0x3F, and leave "5~" to be typed as text.
    const std::string partial = "\x1b[15;";
    KeyDecoder decoder;
    DecodedInput out;
    decoder.feed(reinterpret_cast<const uint8_t*>(partial.data()), partial.size(), out);
    EXPECT_TRUE(decoder.incomplete());
    EXPECT_TRUE(out.empty());
    // Completes "\x1b[15;5~", where modifier 5 is 1 plus Ctrl 4. The array has no terminating NUL,
    // so sizeof counts just the two bytes.
    const uint8_t rest[] = {'5', '~'};
    decoder.feed(rest, sizeof rest, out);
    EXPECT_EQ(out.console, (Bytes{0, 0x62}));  // Ctrl+F5
}

// Input whose meaning depends on a pause. ESC alone and ESC as the start of a sequence are the
// same byte, and only the wait running out tells them apart.
struct ExpiryCase {
    const char* name;
    std::string before;  // fed, then the wait runs out
    std::string after;   // fed after the wait
    Bytes console;
};

// A held ESC becomes the Escape key, and ESC with '[' or 'O' becomes that character with Alt.
// Longer beginnings are discarded, and what arrives later is read from scratch: after "\x1b[<0;3"
// expires, ";4M" is three typed characters, and after "\xe2\x96" expires, "\x91" is a stray
// continuation byte that gives nothing.
TEST(KeyDecoderTest, WaitRunningOutSettlesWhatIsHeld) {
    const std::vector<ExpiryCase> cases = {
        {"lone escape", "\x1b", "", {27}},
        {"escape after a key", "q\x1b", "", {'q', 27}},
        {"second escape alone", "\x1b\x1b", "", {27, 27}},
        {"escape then a late letter is not alt", "\x1b", "x", {27, 'x'}},
        {"escape bracket is alt bracket", "\x1b[", "", {0, 0x1A}},
        {"escape O is alt O", "\x1bO", "", {0, 0x18}},
        {"start of a longer sequence is dropped", "\x1b[1;", "A", {'A'}},
        {"start of a mouse report is dropped", "\x1b[<0;3", ";4M", {';', '4', 'M'}},
        {"truncated character is dropped", "\xe2\x96", "\x91", {}},
    };
    for (const ExpiryCase& c : cases) {
        KeyDecoder decoder;
        DecodedInput out;
        decoder.feed(reinterpret_cast<const uint8_t*>(c.before.data()), c.before.size(), out);
        // If nothing were held, expire would have nothing to settle and the case would prove
        // nothing.
        ASSERT_TRUE(decoder.incomplete()) << c.name;
        decoder.expire(out);
        EXPECT_FALSE(decoder.incomplete()) << c.name;
        // Uses the same `out` as before the wait, so the expected bytes cover both halves in
        // order. Where `after` is empty this feeds zero bytes, which must add nothing.
        decoder.feed(reinterpret_cast<const uint8_t*>(c.after.data()), c.after.size(), out);
        EXPECT_EQ(out.console, c.console) << c.name;
    }
}

// Lets a caller expire without asking incomplete first, as the noise test below does after every
// round.
TEST(KeyDecoderTest, ExpireWithNothingHeldDoesNothing) {
    KeyDecoder decoder;
    DecodedInput out;
    decoder.expire(out);
    EXPECT_TRUE(out.empty());
}

// Each expected report lists button code, column, row and whether it is a release, with the cells
// still 1-based as the terminal sends them.
struct MouseCase {
    const char* name;
    std::string sent;
    std::vector<MouseReport> reports;
};

// SGR numbers too large are held at 65535 and do not wrap; 70000 cut to 16 bits would be 4464. X10
// sends each value as one byte with 32 added, so 32, 33, 34 mean 0, 1, 2 and 200 means 168, while
// bytes below 32 are held at 0.
TEST(KeyDecoderTest, MouseReportsAreTakenApart) {
    const std::vector<MouseCase> cases = {
        {"sgr press", "\x1b[<0;12;5M", {{0, 12, 5, false}}},
        {"sgr release", "\x1b[<0;12;5m", {{0, 12, 5, true}}},
        {"sgr drag right button", "\x1b[<34;80;25M", {{34, 80, 25, false}}},
        {"sgr huge numbers held", "\x1b[<0;99999999999;70000M", {{0, 65535, 65535, false}}},
        {"sgr too few numbers", "\x1b[<0;5M", {}},
        {"sgr wrong final", "\x1b[<0;5;5A", {}},
        {"x10 press", std::string("\x1b[M") + char(32) + char(33) + char(34), {{0, 1, 2, false}}},
        {"x10 bytes below the offset",
         std::string("\x1b[M") + char(3) + char(5) + char(200),
         {{0, 0, 168, false}}},
        {"two reports and a key",
         "\x1b[<0;2;3M\x1b[<32;3;3Mz",
         {{0, 2, 3, false}, {32, 3, 3, false}}},
    };
    for (const MouseCase& c : cases) {
        const DecodedInput out = decode(c.sent);
        EXPECT_EQ(out.mouse, c.reports) << c.name;
    }
    // The table compares reports only; this checks that no byte of a report leaks out as typed
    // text.
    EXPECT_EQ(decode("\x1b[<0;2;3M\x1b[<32;3;3Mz").console, Bytes{'z'});
}

// The decoder must keep consuming up to the final byte even after giving up on a sequence, or the
// remaining digits would appear as typed characters. The first sequence is shaped like a valid
// report, yet it is dropped and not held at 65535 like the eleven-digit number above. The second
// would otherwise be a cursor key.
TEST(KeyDecoderTest, OverlongSequenceIsDroppedWhole) {
    const std::string sequence =
        "\x1b[<" + std::string(5000, '1') + ";2;3M" + "\x1b[" + std::string(5000, ';') + "A" + "k";
    const DecodedInput out = decode(sequence);
    EXPECT_TRUE(out.mouse.empty());
    EXPECT_EQ(out.console, Bytes{'k'});
}

// Whatever came before, a settled decoder reads the next key right: noise
// can cost the keys inside it, never the ones after.
TEST(KeyDecoderTest, RandomNoiseLeavesTheDecoderInStep) {
    // The fixed seed repeats the same noise on each run, so a failing round number can be
    // reproduced with the same standard library.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(1, 64);
    // Shared by all rounds on purpose, so that damage left by one round can show up in a later
    // one.
    KeyDecoder decoder;
    for (int round = 0; round < 2000; ++round) {
        Bytes noise(static_cast<size_t>(length(random)));
        for (uint8_t& b : noise) {
            // Weighted towards the bytes that steer the state machine.
            const int pick = byte(random);
            // Out of 256 picks, 40 give ESC, 20 '[', 10 '<' and 10 ';'. The rest draw again,
            // because reusing `pick` would limit them to 80 and above.
            b = pick < 40   ? 0x1B
                : pick < 60 ? '['
                : pick < 70 ? '<'
                : pick < 80 ? ';'
                            : static_cast<uint8_t>(byte(random));
        }
        DecodedInput ignored;
        decoder.feed(noise.data(), noise.size(), ignored);
        // Needed before the probe key: noise ending in ESC would put an Escape in front of it, and
        // noise ending in "\x1b[M" would take its three bytes as an X10 report.
        decoder.expire(ignored);
        const uint8_t up[] = {0x1B, '[', 'A'};
        // A fresh result keeps whatever the noise produced out of the comparison.
        DecodedInput out;
        decoder.feed(up, sizeof up, out);
        ASSERT_EQ(out.console, (Bytes{0, 0x48})) << "round " << round;
        ASSERT_FALSE(decoder.incomplete());
    }
}

}  // namespace
