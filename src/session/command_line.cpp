/*
 * Sorts the arguments into options, one-dash arguments and files, stopping at the first fault.
 * Each option is looked up in the static table and stored as a pointer to its entry plus a view of
 * its value. Those views, like the dashed and file lists, refer to the argv strings, which must
 * outlive the CommandLine. last_given then searches the stored options by name.
 */
#include "session/command_line.h"

#include <algorithm>

#include "session/printable_text.h"

namespace {

constexpr size_t SHOWN_ARGUMENT_MAX = 60;

// An argument as a message shows it, cut short when very long.
std::string shown(std::string_view argument) {
    return printable_text(argument, SHOWN_ARGUMENT_MAX);
}

// The whole name must match: an abbreviation such as --scal finds nothing.
const OptionEntry* find_entry(std::string_view name) {
    for (const OptionEntry& entry : option_table())
        if (name == entry.name) return &entry;
    return nullptr;
}

// Only for entries that take a value, since a std::string cannot be built from a null value_name.
std::string wanted_value(const OptionEntry& entry) {
    const std::string name = entry.name;
    const std::string value = entry.value_name;
    if (value == "FILE") return name + " needs a file name (" + name + "=FILE)";
    return name + " needs a value (" + name + "=" + value + ")";
}

}  // namespace

const std::vector<OptionEntry>& option_table() {
    // Static, so that the entry pointers kept in each GivenOption stay valid after the scan.
    static const std::vector<OptionEntry> table = {
        // The hosts.
        {"--host", "NAME", OptionPart::HOST},
        {"--scale", "N", OptionPart::HOST},
        {"--adapter", "KIND", OptionPart::HOST},
        {"--script", "FILE", OptionPart::HOST},
        {"--no-mouse", nullptr, OptionPart::HOST},
        {"--no-idle", nullptr, OptionPart::HOST},
        {"--help", nullptr, OptionPart::HOST},
        {"--version", nullptr, OptionPart::HOST},
        // The export and import jobs, and what shapes them.
        {"--export-png", "FILE", OptionPart::EXCHANGE},
        {"--export-text", "FILE", OptionPart::EXCHANGE},
        {"--import-text", "FILE", OptionPart::EXCHANGE},
        {"--export-tiles", "FILE", OptionPart::EXCHANGE},
        {"--import-tiles", "FILE", OptionPart::EXCHANGE},
        {"--export-title", "FILE", OptionPart::EXCHANGE},
        {"--import-title", "FILE", OptionPart::EXCHANGE},
        {"--info", nullptr, OptionPart::EXCHANGE},
        {"--check", nullptr, OptionPart::EXCHANGE},
        {"--copy-level", "SOURCE:N", OptionPart::EXCHANGE},
        {"--partial", nullptr, OptionPart::EXCHANGE},
        {"--level", "N", OptionPart::EXCHANGE},
        {"--mode", "MODE", OptionPart::EXCHANGE},
        {"--png-scale", "N", OptionPart::EXCHANGE},
        {"--aspect", "ASPECT", OptionPart::EXCHANGE},
        {"--output", "FILE", OptionPart::EXCHANGE},
        {"--json", nullptr, OptionPart::EXCHANGE},
        {"--merge", nullptr, OptionPart::EXCHANGE},
        // The editor.
        {"--emulator", "COMMAND", OptionPart::EDITOR},
        {"--force", nullptr, OptionPart::EDITOR},
    };
    return table;
}

bool scan_command_line(int argc, char* const* argv, CommandLine& line, std::string& error) {
    // Clears what an earlier scan left. After a failure the line holds the arguments accepted
    // before the fault.
    line = CommandLine{};
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        const std::string_view argument = argv[i];
        // An empty argument counts as a file; testing for it first also keeps argument[0] from
        // being read on an empty view.
        if (options_ended || argument.empty() || argument[0] != '-') {
            line.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        if (argument.size() < 2 || argument[1] != '-') {
            line.dashed.push_back(argument);
            continue;
        }
        const size_t equals = argument.find('=');
        // Only the first '=' splits, so --emulator=a=b has the value "a=b". Without one, equals is
        // npos and substr takes the whole argument.
        const std::string_view name = argument.substr(0, equals);
        const bool has_value = equals != std::string_view::npos;
        const std::string_view value = has_value ? argument.substr(equals + 1) : std::string_view{};
        const OptionEntry* entry = find_entry(name);
        if (!entry) {
            error = "unknown option " + shown(argument) + " (try --help)";
            return false;
        }
        // Even "--json=" is refused, as the '=' alone counts as giving a value.
        if (!entry->value_name && has_value) {
            error = std::string(entry->name) + " takes no value";
            return false;
        }
        // Catches both "--scale" and "--scale=".
        if (entry->value_name && value.empty()) {
            error = wanted_value(*entry);
            return false;
        }
        line.options.push_back({entry, value});
    }
    return true;
}

const GivenOption* last_given(const CommandLine& line, std::string_view name) {
    // Searching from the back lets a later option override an earlier one: --scale=2 --scale=3
    // gives 3.
    const auto found = std::find_if(line.options.rbegin(), line.options.rend(),
                                    [&](const GivenOption& o) { return name == o.entry->name; });
    // The result points into line.options, so it is valid only while that vector is unchanged.
    return found == line.options.rend() ? nullptr : &*found;
}
