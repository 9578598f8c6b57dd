// The headless host's script parser on any text. A script that parses is
// well formed command by command; one that does not gives one bounded
// message naming a line of the text, with every byte of it printable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hosts/headless/script.h"
#include "pc/codepage437.h"
#include "session/printable_text.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "script_parse_fuzz: %s\n", what);
    std::abort();
}

// Valid UTF-8 with no control character, as a terminal may safely be given.
bool printable(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        char32_t character = 0;
        const size_t length = decode_utf8(text.data(), text.size(), at, character);
        if (length == 0 || character < 0x20 || (character >= 0x7F && character <= 0x9F))
            return false;
        at += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';

    Script script;
    std::string error;
    const bool parsed = parse_script(text, script, error);
    if (!parsed) {
        unsigned line = 0;
        check(std::sscanf(error.c_str(), "script line %u: ", &line) == 1, "message names no line");
        check(line >= 1 && line <= lines, "message names a line the text does not have");
        check(error.size() < 400, "message is not bounded");
        check(printable(error), "message holds raw bytes");
        return 0;
    }
    uint32_t previous = 0;
    for (const ScriptCommand& command : script) {
        check(command.line > previous && command.line <= lines, "line numbers out of order");
        previous = command.line;
        switch (command.op) {
        case ScriptOp::KEYS:
            check(!command.keys.empty(), "key without keys");
            break;
        case ScriptOp::BYTES:
            check(!command.bytes.empty(), "type or byte without bytes");
            break;
        case ScriptOp::CLICK:
        case ScriptOp::MOVE:
            check(command.points.size() == 1, "click or move without one position");
            break;
        case ScriptOp::DRAG:
            check(command.points.size() >= 2, "drag with fewer than two positions");
            break;
        case ScriptOp::SCREENSHOT:
        case ScriptOp::DUMP:
        case ScriptOp::TEXT:
            check(!command.file.empty(), "file command without a file");
            break;
        case ScriptOp::SIGNAL:
            check(command.signal_number > 0, "signal without a signal");
            break;
        }
    }
    // The escaping itself: printable, and never longer than four times the bytes.
    const std::string shown = printable_text(text, 64);
    check(printable(shown), "printable_text let a raw byte through");
    check(shown.size() <= 4 * 64 + 3, "printable_text grew without bound");
    return 0;
}
