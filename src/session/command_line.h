// The command line, one grammar for every part of the program. An argument
// is one of:
//   --NAME or --NAME=VALUE   an option of the option table below;
//   --                       the end of the options: every later argument
//                            names the file, even one that begins with '-';
//   -X...                    a display option of the DOS program: only the
//                            second character counts (v, c or m in either
//                            case) and any other, or a lone "-", is ignored;
//   anything else            the file (the editor takes the last named).
// The scanner checks each option against the one table: an unknown option,
// a flag given a value and an option left without its value are refused
// with a message that names the option (and the value it wants).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The part of the program that reads an option.
enum class OptionPart : uint8_t { EDITOR, HOST, EXCHANGE };

struct OptionEntry {
    const char* name;        // "--scale"
    const char* value_name;  // what its value is called in messages ("N"), nullptr for a flag
    OptionPart part;
};

// Every option of the program, in the order --help shows them by part.
const std::vector<OptionEntry>& option_table();

struct GivenOption {
    const OptionEntry* entry;
    std::string_view value;  // "" for a flag
};

struct CommandLine {
    std::vector<GivenOption> options;      // in the order given
    std::vector<std::string_view> dashed;  // the one-dash display arguments, as given
    std::vector<std::string_view> files;   // the arguments that name a file, in order
};

// Scans argv[1..argc); false with the first fault in `error`.
bool scan_command_line(int argc, char* const* argv, CommandLine& line, std::string& error);

// The last value given for `name`, or nullptr when it was not given.
const GivenOption* last_given(const CommandLine& line, std::string_view name);
