/*
 * Checks and stores the host options of the command line and builds the --help text, both from the
 * one table OPTIONS. parse_host_options finds each given option there and lets its apply function
 * fill HostOptions, then settles which host the options imply and refuses those that belong to
 * another. host_usage joins the host table's entries with the usage lines of OPTIONS, so a new
 * entry shows up in both places.
 */
#include "hosts/host_options.h"

#include "session/printable_text.h"

#include <cstring>
#include <vector>

#include "exchange/exchange_command.h"
#include "hosts/host_table.h"

namespace {

constexpr size_t SHOWN_ARGUMENT_MAX = 60;

// An argument as shown in a message, cut short when it is very long.
std::string shown(std::string_view argument) {
    return printable_text(argument, SHOWN_ARGUMENT_MAX);
}

// "a, b or c" of the hosts this build has, as --help lists them.
std::string host_names() {
    size_t count = 0;
    const HostEntry* hosts = host_entries(count);
    std::vector<const char*> built;
    for (size_t i = 0; i < count; ++i)
        if (hosts[i].make != nullptr) built.push_back(hosts[i].name);
    std::string names;
    for (size_t i = 0; i < built.size(); ++i) {
        // The first name gets no separator and the last gets " or ": three names a, b, c become
        // "a, b or c", two become "a or b".
        if (i > 0) names += i + 1 == built.size() ? " or " : ", ";
        names += built[i];
    }
    return names;
}

bool apply_host(std::string_view value, HostOptions& options, std::string& error) {
    // find_host also knows hosts this build lacks, so such a name passes here, although the
    // message lists only the built ones.
    if (!find_host(value)) {
        error = "unknown host " + shown(value) + " (" + host_names() + ")";
        return false;
    }
    options.host = std::string(value);
    return true;
}

bool apply_adapter(std::string_view value, HostOptions& options, std::string& error) {
    if (value != "vga" && value != "cga" && value != "mda" && value != "none") {
        error = "unknown adapter " + shown(value) + " (vga, cga, mda or none)";
        return false;
    }
    options.adapter = std::string(value);
    return true;
}

// Takes any value, even an empty one; the script is not opened here.
bool apply_script(std::string_view value, HostOptions& options, std::string&) {
    options.script = std::string(value);
    return true;
}

bool apply_scale(std::string_view value, HostOptions& options, std::string& error) {
    int scale = 0;
    // Two characters at most keep the sum below from overflowing. "16" goes 1, then 16 and passes;
    // "0" and "17" fail the range, "016" the length. The message and the --scale usage line spell
    // out the limit 16, so they must change along with SCALE_MAX.
    bool good = !value.empty() && value.size() <= 2;
    for (size_t i = 0; good && i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9') good = false;
        scale = scale * 10 + (value[i] - '0');
    }
    if (!good || scale < 1 || scale > SCALE_MAX) {
        error = "bad scale " + shown(value) + " (a whole number from 1 to 16)";
        return false;
    }
    options.scale = scale;
    return true;
}

bool apply_no_mouse(std::string_view, HostOptions& options, std::string&) {
    options.no_mouse = true;
    return true;
}

bool apply_no_idle(std::string_view, HostOptions& options, std::string&) {
    options.no_idle = true;
    return true;
}

// Only sets the flag: the options after it are still checked, and a bad one still makes
// parse_host_options return false.
bool apply_help(std::string_view, HostOptions& options, std::string&) {
    options.show_help = true;
    return true;
}

bool apply_version(std::string_view, HostOptions& options, std::string&) {
    options.show_version = true;
    return true;
}

// The order here is the order in --help. --host has no usage text because host_usage writes a line
// for each host instead. --scale belongs to the window host but does not choose it, so given alone
// it leaves the host open, while --adapter or --script alone selects headless.
const HostOption OPTIONS[] = {
    {"--host", nullptr, false, apply_host, ""},
    {"--scale", "window", false, apply_scale,
     "  --scale=N            window: start at N times the screen's size (1-16)\n"},
    {"--adapter", "headless", true, apply_adapter,
     "  --adapter=KIND       headless: vga (default), cga, mda or none\n"},
    {"--script", "headless", true, apply_script,
     "  --script=FILE        headless: the input script, - for standard input\n"
     "                       (--adapter and --script choose the headless host)\n"},
    {"--no-mouse", nullptr, false, apply_no_mouse, "  --no-mouse           no mouse driver\n"},
    {"--no-idle", nullptr, false, apply_no_idle, "  --no-idle            no idle service\n"},
    {"--help", nullptr, false, apply_help, "  --help               this text\n"},
    {"--version", nullptr, false, apply_version, "  --version            the version\n"},
};
constexpr size_t OPTION_COUNT = sizeof OPTIONS / sizeof OPTIONS[0];

const HostOption* find_option(std::string_view name) {
    for (const HostOption& option : OPTIONS)
        if (name == option.name) return &option;
    return nullptr;
}

// Words of `text` in lines of at most 78 characters.
std::string wrapped(const std::string& text) {
    constexpr size_t WIDTH = 78;
    std::string out, line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // The 1 is the space before the word: after 70 characters a word of 7 still fits (78), one
        // of 8 starts a new line. A word longer than WIDTH is not cut but gets a line to itself.
        if (!line.empty() && line.size() + 1 + word.size() > WIDTH) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return out + line + "\n";
}

}  // namespace

const HostOption* host_option_table(size_t& count) {
    count = OPTION_COUNT;
    return OPTIONS;
}

const char* host_usage() {
    static std::string usage;
    // Built on the first call and left unchanged afterwards, so the returned pointer stays good
    // for later callers.
    if (!usage.empty()) return usage.c_str();
    usage =
        "usage: mmedit [HOST OPTIONS] [-v | -c | -m] [FILE.sna | FILE.z80 | FILE.szx | FILE.tap | "
        "FILE.tzx]\n\n";
    // The automatic choice, as the table makes it.
    size_t count = 0;
    const HostEntry* hosts = host_entries(count);
    std::string choice;
    for (size_t i = 0; i < count; ++i) {
        if (!hosts[i].make || hosts[i].choice == AutoChoice::NEVER) continue;
        if (!choice.empty()) choice += ", else ";
        choice += hosts[i].when_chosen;
    }
    usage += wrapped("Hosts (without --host: " + (choice.empty() ? "headless" : choice) + "):");
    for (size_t i = 0; i < count; ++i) {
        if (!hosts[i].make) continue;  // not in this build
        std::string line = std::string("  --host=") + hosts[i].name;
        // Pads to 23 characters so that summaries line up with the option texts below. "
        // --host=web" is 12 long and gets 11 spaces; a name of more than 13 characters still gets
        // one.
        line.resize(std::max<size_t>(line.size() + 1, 23), ' ');
        usage += line + hosts[i].summary + "\n";
    }
    usage += "\nHost options:\n";
    for (const HostOption& option : OPTIONS) usage += option.usage;
    usage += exchange_usage();
    usage +=
        "\nEditor options:\n"
        "  -v, -c, -m           VGA, CGA or monochrome display\n"
        "  --emulator=COMMAND   F5 plays the level in COMMAND (%f: the snapshot)\n"
        "                       instead of $MMEDIT_EMULATOR or fuse-sdl\n"
        "  --force              open a file that does not look like the game without\n"
        "                       asking (the jobs: without the warning)\n"
        "\nSee mmedit(1) for the keys, the script language and the files.\n";
    return usage.c_str();
}

bool parse_host_options(const CommandLine& line, HostOptions& options, std::string& error) {
    bool given[OPTION_COUNT] = {};
    for (const GivenOption& given_option : line.options) {
        if (given_option.entry->part != OptionPart::HOST) continue;
        const HostOption* option = find_option(given_option.entry->name);
        if (!option) continue;  // in the table of the command line, not of this build
        // Stops at the first bad value; what earlier options stored stays in `options`.
        if (!option->apply(given_option.value, options, error)) return false;
        given[option - OPTIONS] = true;
    }

    // An option read by one host only would be silently ignored by another.
    for (size_t i = 0; i < OPTION_COUNT; ++i)
        if (given[i] && OPTIONS[i].chooses_host && options.host.empty())
            options.host = OPTIONS[i].host;
    // Needs the host settled by the loop above. With --script=a --scale=2 the script has chosen
    // headless, so --scale is refused as an option of the window host; with --scale=2 alone the
    // host is still empty and nothing is refused.
    for (size_t i = 0; i < OPTION_COUNT; ++i) {
        const char* owner = OPTIONS[i].host;
        if (!given[i] || !owner || options.host.empty() || options.host == owner) continue;
        error = std::string(OPTIONS[i].name) + " is an option of the " + owner +
                " host, not of --host=" + options.host;
        return false;
    }
    return true;
}
