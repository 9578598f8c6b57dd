// The demo snapshot's program: the bytes the builder holds are what z80asm
// makes of demo_program.asm, and z80dasm reads them back as the source's
// instructions, one for one, with every label and constant resolved to its
// value; the snapshot holds them where its program counter points.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/demo_program_bytes.h"
#include "fixtures/snapshot_builder.h"
#include "support/editor_run.h"

namespace {

// Assembles the demo source with the external z80asm and checks the held byte array both ways:
// byte for byte against the fresh binary, and instruction by instruction after z80dasm has read
// the held bytes back. The two listings spell numbers and names differently, so source lines and
// disassembled lines both pass through `instruction` and `operand`, which reduce them to one
// common text before they are compared. The fixture assembles first, because the label values it
// reads feed that reduction and also mark out the data blocks for the disassembler. The last test
// needs neither listing and looks only at the snapshot's contents.
const std::string SOURCE = std::string(MMEDIT_SOURCE_DIR) + "/tools/fixtures/demo_program.asm";

// Asks the shell's `command -v`, whose exit status is 0 only when the name resolves; its output is
// discarded.
bool have(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Returns what the command wrote to standard output, or an empty string if the pipe can't be
// opened. The exit status is dropped, so callers must judge success by the text or by the files
// left behind.
std::string output_of(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string output;
    std::array<char, 4096> chunk;
    size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), got);
    pclose(pipe);
    return output;
}

std::string lower(std::string text) {
    // The cast to unsigned char matters: `std::tolower` is undefined for negative values other
    // than EOF, which a signed char can hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    // Without this return an all-blank text would reach `substr` with `npos` as its start, which
    // throws.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

using Symbols = std::map<std::string, long>;

// A number as either side spells it: 0x1F, 31, 01fh; -1 when it is none.
long number(const std::string& word) {
    // Requiring a leading digit keeps names such as "bc" or "add" from being read as hexadecimal.
    if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0]))) return -1;
    std::string digits = word;
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && word[1] == 'x') {
        digits = word.substr(2);
        base = 16;
    } else if (word.back() == 'h') {
        digits = word.substr(0, word.size() - 1);
        base = 16;
    }
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, base);
    // The whole word must be consumed: "01fh" becomes "01f" in base 16 and gives 31, while "12z"
    // stops at the z and gives -1.
    return !digits.empty() && *end == '\0' ? value : -1;
}

// One operand with its numbers and names summed to a value ("#N"); register
// names and conditions are kept. `here` is the instruction's address, for
// z80dasm's "$+N".
std::string operand(const std::string& text, const Symbols& symbols, long here) {
    std::string inner = lower(trim(text));
    std::string open, close;
    // The brackets are taken off for the sum and put back afterwards, so a memory operand never
    // compares equal to an immediate of the same value.
    if (inner.size() > 2 && inner.front() == '(' && inner.back() == ')') {
        open = "(";
        close = ")";
        inner = trim(inner.substr(1, inner.size() - 2));
    }
    long value = 0;
    bool any = false;
    int sign = 1;
    std::string word;
    // Adds the pending word to the sum with the current sign. An empty word counts as success,
    // which lets an operand start with a sign; an unknown name returns false, and the operand is
    // then kept as lower-case text, as with "(ix+5)".
    const auto take = [&]() -> bool {
        word = trim(word);
        if (word.empty()) return true;
        long v = word == "$" ? here : number(word);
        if (v < 0) {
            const auto found = symbols.find(word);
            if (found == symbols.end()) return false;
            v = found->second;
        }
        value += sign * v;
        any = true;
        word.clear();
        return true;
    };
    for (char c : inner) {
        if (c == '+' || c == '-') {
            if (!take()) return open + inner + close;
            sign = c == '+' ? 1 : -1;
        } else {
            word += c;
        }
    }
    if (!take() || !any) return open + inner + close;
    // The mask wraps the sum to 16 bits, so "-1" and "0ffffh" both become "#65535". Likewise "$-3"
    // at address 0x6100 gives "#24829", the same as a label at 0x60FD.
    return open + "#" + std::to_string(value & 0xFFFF) + close;
}

// Joins the lower-case mnemonic and its reduced operands with fixed separators, so spacing and
// case no longer count: "JP NZ, 1234h" becomes "jp nz,#4660".
std::string instruction(const std::string& text, const Symbols& symbols, long here) {
    const std::string t = trim(text);
    const size_t blank = t.find_first_of(" \t");
    std::string out = lower(t.substr(0, blank));
    if (blank == std::string::npos) return out;
    std::stringstream operands(t.substr(blank + 1));
    std::string part;
    char separator = ' ';
    while (std::getline(operands, part, ',')) {
        out += separator + operand(part, symbols, here);
        separator = ',';
    }
    return out;
}

// The labels and constants z80asm wrote: "name:\tequ $1234".
Symbols read_labels(const std::string& path) {
    Symbols symbols;
    std::ifstream in(path);
    std::string name, equ, value;
    // Reads three blank-separated words at a time, which relies on each line having exactly that
    // shape. Names are stored in lower case because `operand` looks them up that way.
    while (in >> name >> equ >> value)
        if (name.back() == ':' && value.size() > 1 && value[0] == '$')
            symbols[lower(name.substr(0, name.size() - 1))] =
                std::strtol(value.c_str() + 1, nullptr, 16);
    return symbols;
}

// The source's instructions, without labels, comments and directives.
std::vector<std::string> source_instructions(const Symbols& symbols) {
    std::vector<std::string> out;
    std::ifstream in(SOURCE);
    std::string line;
    while (std::getline(in, line)) {
        // Tracks double quotes so that a semicolon inside a string is not taken for the start of a
        // comment.
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == ';' && !quoted) {
                line.resize(i);
                break;
            }
        }
        std::string text = trim(line);
        // Drops a leading label. Lines with a double quote are left whole, since their colon may
        // belong to the string.
        const size_t colon = text.find(':');
        if (colon != std::string::npos && text.find('"') == std::string::npos)
            text = trim(text.substr(colon + 1));
        if (text.empty()) continue;
        const std::string word = lower(text.substr(0, text.find_first_of(" \t")));
        if (word == "equ" || word == "org" || word == "db" || word == "dw") continue;
        // Source lines carry no address, so 0 is passed and a "$" would count as zero; jumps in
        // the source should name labels to match the disassembly.
        out.push_back(instruction(text, symbols, 0));
    }
    return out;
}

// z80dasm's instructions (data blocks named, so they are skipped), each
// with its address from the trailing comment.
std::vector<std::string> disassembled_instructions(const std::string& listing,
                                                   const Symbols& symbols) {
    std::vector<std::string> out;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t semicolon = line.find(';');
        // Only lines with text before a semicolon are instructions; this passes over bare comments
        // and lines without an address.
        if (semicolon == std::string::npos || trim(line.substr(0, semicolon)).empty()) continue;
        const std::string text = trim(line.substr(0, semicolon));
        if (lower(text).rfind("defb", 0) == 0) continue;
        // `strtol` stops at the first character that is not a hexadecimal digit, so only the
        // address at the start of the comment is read.
        const long here = std::strtol(line.c_str() + semicolon + 1, nullptr, 16);
        out.push_back(instruction(text, symbols, here));
    }
    return out;
}

class DemoProgram : public testing::Test {
protected:
    void SetUp() override {
        // A missing tool skips the test instead of failing it. The skip leaves `SetUp` before the
        // directory is made, yet `TearDown` still runs, hence its check for an empty `dir_`.
        for (const char* tool : {"z80asm", "z80dasm"})
            if (!have(tool)) GTEST_SKIP() << tool << " is not installed";
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
        const std::string command = "z80asm -i '" + SOURCE + "' -o '" + dir_ +
                                    "/program.bin' --label='" + dir_ + "/labels' 2>&1";
        const std::string errors = output_of(command);
        ASSERT_TRUE(std::filesystem::exists(dir_ + "/program.bin")) << errors;
        symbols_ = read_labels(dir_ + "/labels");
        // Checked here because `symbols_[...]` quietly inserts 0 for an absent name, which would
        // give wrong block limits later.
        ASSERT_TRUE(symbols_.count("start") && symbols_.count("code_end") &&
                    symbols_.count("program_end"));
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::string dir_;
    Symbols symbols_;
};

TEST_F(DemoProgram, TheBytesAreWhatTheAssemblerMakesOfTheSource) {
    const std::vector<uint8_t> assembled = read_file(dir_ + "/program.bin");
    const std::vector<uint8_t> held(DEMO_PROGRAM, DEMO_PROGRAM + sizeof DEMO_PROGRAM);
    EXPECT_EQ(assembled, held) << "run tools/assemble_demo_program.sh";
    // The constants stored beside the bytes must move with them, so each is compared with the
    // label it mirrors.
    EXPECT_EQ(DEMO_PROGRAM_ORIGIN, symbols_["entry"]);
    EXPECT_EQ(DEMO_PROGRAM_CODE_END, symbols_["code_end"]);
    EXPECT_EQ(DEMO_PROGRAM_START_LEVEL, symbols_["start_level"]);
}

TEST_F(DemoProgram, TheBytesDisassembleToTheSource) {
    const std::string binary = dir_ + "/held.bin";
    ASSERT_TRUE(
        write_file(binary, std::vector<uint8_t>(DEMO_PROGRAM, DEMO_PROGRAM + sizeof DEMO_PROGRAM)));
    // The signature and start level after the first jump, and everything
    // after the code, are data.
    char blocks[256];
    std::snprintf(blocks, sizeof blocks,
                  "header: start 0x%04lx end 0x%04lx type bytedata\n"
                  "data: start 0x%04lx end 0x%04lx type bytedata\n",
                  symbols_["signature"], symbols_["start"], symbols_["code_end"],
                  symbols_["program_end"]);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // z80dasm opens it.
    std::ofstream(dir_ + "/blocks") << blocks;
    char origin[16];
    std::snprintf(origin, sizeof origin, "0x%04x", DEMO_PROGRAM_ORIGIN);
    // The origin makes the listed addresses, and so the jump targets, agree with the label values
    // from z80asm.
    const std::string listing = output_of("z80dasm -a -g " + std::string(origin) + " -b '" + dir_ +
                                          "/blocks' '" + binary + "' 2>/dev/null");
    const std::vector<std::string> disassembled = disassembled_instructions(listing, symbols_);
    const std::vector<std::string> source = source_instructions(symbols_);
    // Guards against a parse that finds next to nothing: two empty lists would otherwise compare
    // as equal.
    ASSERT_GT(source.size(), 100u);
    // Compares up to the shorter length and stops at the first mismatch, since later ones would
    // mostly follow from it; the size check below catches a surplus on either side.
    for (size_t i = 0; i < std::min(source.size(), disassembled.size()); ++i)
        ASSERT_EQ(disassembled[i], source[i]) << "instruction " << i << "\n" << listing;
    EXPECT_EQ(disassembled.size(), source.size()) << listing;
}

TEST_F(DemoProgram, TheDemoSnapshotRunsIt) {
    const SnapshotBuilder demo = demo_snapshot();
    for (size_t i = 0; i < sizeof DEMO_PROGRAM; ++i)
        ASSERT_EQ(demo.at(static_cast<uint16_t>(DEMO_PROGRAM_ORIGIN + i)), DEMO_PROGRAM[i]);
    // A .sna keeps its program counter on the stack that its SP names.
    const std::vector<uint8_t>& bytes = demo.bytes();
    // SP is stored low byte first, so bytes 0x00 and 0x60 would give 0x6000. The program counter
    // is read from the stack in the same order.
    const uint16_t sp = static_cast<uint16_t>(bytes[23] | bytes[24] << 8);
    EXPECT_EQ(demo.at(sp) | demo.at(static_cast<uint16_t>(sp + 1)) << 8, DEMO_PROGRAM_ORIGIN);
    // Clear of every address the game's data and the engine upgrade use.
    EXPECT_GT(DEMO_PROGRAM_ORIGIN, 0x6120);
    // The sum is the first address after the program, not its last byte.
    EXPECT_LT(DEMO_PROGRAM_ORIGIN + sizeof DEMO_PROGRAM, 0x6BB5u);
}

}  // namespace
