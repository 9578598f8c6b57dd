#include "hosts/host_options.h"

#include <cstring>
#include <string_view>

namespace {

constexpr size_t SHOWN_ARGUMENT_MAX = 60;

// An argument as shown in a message, cut short when it is very long.
std::string shown(std::string_view argument) {
    if (argument.size() <= SHOWN_ARGUMENT_MAX) return std::string(argument);
    return std::string(argument.substr(0, SHOWN_ARGUMENT_MAX)) + "...";
}

bool parse_scale(std::string_view text, int& scale) {
    if (text.empty() || text.size() > 2) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > SCALE_MAX) return false;
    scale = value;
    return true;
}

}  // namespace

const char* host_usage() {
    return "usage: mmedit [HOST OPTIONS] [-v | -c | -m] [FILE.sna | FILE.z80 | FILE.szx]\n"
           "\n"
           "Hosts (without --host: a window when a display can be opened, else the\n"
           "terminal when standard input and output are terminals):\n"
           "  --host=window        the editor in a window\n"
           "  --host=terminal      the editor as 80 x 25 text in the terminal\n"
           "  --host=headless      no screen; input from a script\n"
           "\n"
           "Host options:\n"
           "  --scale=N            window: start at N times the screen's size (1-16)\n"
           "  --adapter=KIND       headless: vga (default), cga, mda or none\n"
           "  --script=FILE        headless: the input script, - for standard input\n"
           "                       (--adapter and --script choose the headless host)\n"
           "  --no-mouse           no mouse driver\n"
           "  --no-idle            no idle service\n"
           "  --help               this text\n"
           "  --version            the version\n";
}

bool parse_host_options(int argc, char** argv, HostOptions& options, std::string& error) {
    bool adapter_given = false;
    bool scale_given = false;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        std::string_view argument = argv[i];
        if (argument.substr(0, 2) != "--") continue;  // the editor's own

        size_t equals = argument.find('=');
        std::string_view name = argument.substr(0, equals);
        bool has_value = equals != std::string_view::npos;
        std::string_view value = has_value ? argument.substr(equals + 1) : std::string_view{};

        bool takes_value =
            name == "--host" || name == "--adapter" || name == "--script" || name == "--scale";
        bool flag =
            name == "--no-mouse" || name == "--no-idle" || name == "--help" || name == "--version";
        if (!takes_value && !flag) {
            error = "unknown option " + shown(argument) + " (try --help)";
            return false;
        }
        if (flag && has_value) {
            error = "option " + std::string(name) + " takes no value";
            return false;
        }
        if (takes_value && value.empty()) {
            error = "option " + std::string(name) + " needs a value: " + std::string(name) + "=...";
            return false;
        }

        if (name == "--host") {
            if (value != "headless" && value != "window" && value != "terminal") {
                error = "unknown host " + shown(value) + " (headless, window or terminal)";
                return false;
            }
            options.host = std::string(value);
        } else if (name == "--adapter") {
            if (value != "vga" && value != "cga" && value != "mda" && value != "none") {
                error = "unknown adapter " + shown(value) + " (vga, cga, mda or none)";
                return false;
            }
            options.adapter = std::string(value);
            adapter_given = true;
        } else if (name == "--script") {
            options.script = std::string(value);
        } else if (name == "--scale") {
            if (!parse_scale(value, options.scale)) {
                error = "bad scale " + shown(value) + " (a whole number from 1 to 16)";
                return false;
            }
            scale_given = true;
        } else if (name == "--no-mouse") {
            options.no_mouse = true;
        } else if (name == "--no-idle") {
            options.no_idle = true;
        } else if (name == "--help") {
            options.show_help = true;
        } else {
            options.show_version = true;
        }
    }

    // An option read by one host only would be silently ignored by another.
    bool headless_only = adapter_given || !options.script.empty();
    if (options.host.empty() && headless_only) options.host = "headless";
    if (headless_only && options.host != "headless") {
        error = std::string(adapter_given ? "--adapter" : "--script") +
                " is an option of the headless host, not of --host=" + options.host;
        return false;
    }
    if (scale_given && !options.host.empty() && options.host != "window") {
        error = "--scale is an option of the window host, not of --host=" + options.host;
        return false;
    }
    return true;
}
