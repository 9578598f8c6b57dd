// The level selection code written by the upgrade, read back by an
// independent Z80 disassembler, so that a wrong byte shows as a wrong
// instruction, operand or jump target.
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image/engine_upgrade.h"

namespace {

struct Instruction {
    unsigned address;
    std::string text;  // as z80dasm spells it, blanks collapsed
};

// The code as it must read, in z80dasm's syntax (labels on, so a relative
// jump shows its target).
const std::vector<Instruction> EXPECTED = {
    {0x6100, "cp 02ah"},       {0x6102, "jr c,l6105h"}, {0x6104, "xor a"},
    {0x6105, "ld (07c63h),a"}, {0x6108, "ld l,a"},      {0x6109, "ld h,000h"},
    {0x610B, "add hl,hl"},     {0x610C, "add hl,hl"},   {0x610D, "add hl,hl"},
    {0x610E, "ld de,06fd7h"},  {0x6111, "add hl,de"},   {0x6112, "call 06a9eh"},
    {0x6115, "ld d,a"},        {0x6116, "ld e,000h"},   {0x6118, "ld hl,08000h"},
    {0x611B, "add hl,de"},     {0x611C, "add hl,de"},   {0x611D, "add hl,de"},
    {0x611E, "jp 06140h"},
};

std::string collapse_blanks(const std::string& text) {
    std::istringstream words(text);
    std::string word;
    std::string out;
    while (words >> word) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

bool have_z80dasm() {
    return std::system("command -v z80dasm >/dev/null 2>&1") == 0;
}

std::string disassemble(const std::string& path) {
    const std::string command = "z80dasm -l -a -g 0x6100 '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string output;
    std::array<char, 512> chunk;
    size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), got);
    pclose(pipe);
    return output;
}

// Instruction lines carry their address in a trailing comment; the header,
// the org line and label lines do not, and label lines are kept apart.
void parse(const std::string& listing, std::vector<Instruction>& instructions,
           std::vector<std::string>& labels) {
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string trimmed = collapse_blanks(line);
        if (trimmed.empty() || trimmed[0] == ';') continue;
        if (trimmed.back() == ':') {
            labels.push_back(trimmed.substr(0, trimmed.size() - 1));
            continue;
        }
        const size_t semicolon = line.find(';');
        if (semicolon == std::string::npos) continue;  // "org 06100h"
        instructions.push_back(
            {static_cast<unsigned>(std::stoul(line.substr(semicolon + 1), nullptr, 16)),
             collapse_blanks(line.substr(0, semicolon))});
    }
}

TEST(LevelSelectPatch, DisassemblesToTheLevelSelectionCode) {
    if (!have_z80dasm()) GTEST_SKIP() << "z80dasm is not installed";

    char path[] = "/tmp/mmedit_patch_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, level_select_patch, sizeof level_select_patch),
              static_cast<ssize_t>(sizeof level_select_patch));
    close(fd);
    const std::string listing = disassemble(path);
    unlink(path);

    std::vector<Instruction> instructions;
    std::vector<std::string> labels;
    parse(listing, instructions, labels);

    ASSERT_EQ(instructions.size(), EXPECTED.size()) << listing;
    for (size_t i = 0; i < EXPECTED.size(); ++i) {
        EXPECT_EQ(instructions[i].address, EXPECTED[i].address) << "instruction " << i << "\n"
                                                                << listing;
        EXPECT_EQ(instructions[i].text, EXPECTED[i].text)
            << "at " << std::hex << EXPECTED[i].address;
    }
    // The one jump inside the block lands on the store of the level number.
    EXPECT_EQ(labels, std::vector<std::string>{"l6105h"}) << listing;
}

}  // namespace
