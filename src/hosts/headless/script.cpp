/*
 * Parses input scripts, and reads their text from a file or standard input. next_script_command
 * takes lines off the text until one yields a command; for each, parse_line splits the words,
 * picks the verb and has LineParser fill a ScriptCommand. parse_script collects all commands,
 * check_script holds one at a time, and ScriptReader::next carries on from its stored place.
 * Position and line number belong to the caller, which is what lets parsing stop and resume.
 * Errors carry the line number, and the first one ends the parse.
 */
#include "hosts/headless/script.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include "pc/codepage437.h"
#include "pc/outside_end.h"
#include "session/printable_text.h"

namespace {

// Words shown in messages are cut short so that a line of any length gives
// a message of bounded size.
constexpr size_t QUOTED_WORD_MAX = 40;

std::string quoted(std::string_view word) {
    std::string text = "\"";
    text += printable_text(word, QUOTED_WORD_MAX);
    text += '"';
    return text;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The words of a line up to a comment word; at most one more than
// SCRIPT_WORDS_MAX, so that a line of any length takes bounded memory.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    // The <= lets one word past the limit through; parse_line recognises an overlong line by that
    // extra word.
    while (at < line.size() && words.size() <= SCRIPT_WORDS_MAX) {
        while (at < line.size() && is_blank(line[at])) ++at;
        // A # opens a comment only at the start of a word: "key a #b" has one argument, while
        // "a#b" stays whole.
        if (at >= line.size() || line[at] == '#') break;
        size_t end = at;
        while (end < line.size() && !is_blank(line[end])) ++end;
        // The words are views into the line, valid only as long as the script text is.
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// `word` must be in lower case, since only the given word is lowered.
bool same_word(std::string_view given, std::string_view word) {
    if (given.size() != word.size()) return false;
    for (size_t i = 0; i < given.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(given[i])) != word[i]) return false;
    }
    return true;
}

// A number in decimal or with a 0x prefix in hex, at most `max`.
bool parse_number(std::string_view word, uint32_t max, uint32_t& value) {
    uint32_t base = 10;
    // A bare "0x" is not taken as a prefix and fails below at the x.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    if (word.empty()) return false;
    uint32_t result = 0;
    for (char c : word) {
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return false;
        }
        // Tested before multiplying, so the result can neither pass max nor overflow. With max 255
        // and 25 read so far, a 5 passes (250 / 10 = 25) and a 6 is refused (249 / 10 = 24).
        if (result > (max - digit) / base) return false;  // would pass max
        result = result * base + digit;
    }
    value = result;
    return true;
}

// Made anew for each line. Each verb's method checks the arguments and fills its part of the
// command; after a failure the command may be half filled, and parse_line drops it.
class LineParser {
public:
    LineParser(uint32_t line_number, std::string& error) : line_(line_number), error_(error) {}

    // Returns false every time, so that a caller can set the message and return in one statement.
    bool fail(const std::string& what) {
        char prefix[40];
        std::snprintf(prefix, sizeof prefix, "script line %u: ", static_cast<unsigned>(line_));
        error_ = prefix + what;
        return false;
    }

    bool keys(const std::vector<std::string_view>& args, ScriptCommand& command) {
        if (args.empty()) return fail("key needs at least one key name");
        for (std::string_view name : args) {
            KeyStroke stroke;
            if (!key_stroke_for_name(name, stroke)) return fail("bad key name " + quoted(name));
            command.keys.push_back(stroke);
        }
        return true;
    }

    bool text(std::string_view text, ScriptCommand& command) {
        if (text.empty()) return fail("type needs text after it");
        size_t at = 0;
        while (at < text.size()) {
            char32_t character = 0;
            size_t length = decode_utf8(text.data(), text.size(), at, character);
            // A length of 0 must end the loop, because `at` would never move on.
            if (length == 0) return fail("type text is not valid UTF-8");
            uint8_t code = 0;
            // Tab is picked out before the control character test, which would refuse it.
            if (character == '\t') {
                code = 9;
            } else if (character < 0x20 || character == 0x7F) {
                return fail("type text holds a control character (use byte)");
            } else if (!unicode_to_cp437(character, code)) {
                return fail("type text holds " + quoted(text.substr(at, length)) +
                            ", which code page 437 has no place for");
            }
            command.bytes.push_back(code);
            at += length;
        }
        return true;
    }

    // Takes any value from 0 to 255, including the control codes that `type` refuses.
    bool bytes(const std::vector<std::string_view>& args, ScriptCommand& command) {
        if (args.empty()) return fail("byte needs at least one number");
        for (std::string_view word : args) {
            uint32_t value = 0;
            if (!parse_number(word, 255, value)) {
                return fail("bad byte " + quoted(word) + " (0-255, decimal or 0x-hex)");
            }
            command.bytes.push_back(static_cast<uint8_t>(value));
        }
        return true;
    }

    bool points(std::string_view verb, const std::vector<std::string_view>& args,
                ScriptCommand& command) {
        bool drag = command.op == ScriptOp::DRAG;
        // A drag needs an even count of at least four: six numbers make three positions, five are
        // refused. The other verbs take exactly one pair, so args[i + 1] below always exists.
        if (drag ? (args.size() < 4 || args.size() % 2 != 0) : args.size() != 2) {
            return fail(std::string(verb) + (drag ? " needs two or more positions: X1 Y1 X2 Y2 ..."
                                                  : " needs two numbers: X Y"));
        }
        for (size_t i = 0; i < args.size(); i += 2) {
            uint32_t x = 0, y = 0;
            if (!parse_number(args[i], SCRIPT_COORDINATE_MAX, x)) return bad_coordinate(args[i]);
            if (!parse_number(args[i + 1], SCRIPT_COORDINATE_MAX, y)) {
                return bad_coordinate(args[i + 1]);
            }
            command.points.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
        }
        return true;
    }

    bool file(std::string_view verb, const std::vector<std::string_view>& args,
              ScriptCommand& command) {
        // Words end at blanks, so a file name cannot hold one: "dump my file" has two arguments
        // and is refused.
        if (args.size() != 1) return fail(std::string(verb) + " needs one file name");
        command.file = std::string(args[0]);
        return true;
    }

    bool signal(const std::vector<std::string_view>& args, ScriptCommand& command) {
        // Lower case, as same_word expects; the script itself may use either case.
        static constexpr struct {
            const char* name;
            int number;
        } SIGNALS[] = {
            {"hup", SIGHUP},   {"term", SIGTERM},     {"int", SIGINT},   {"quit", SIGQUIT},
            {"usr1", SIGUSR1}, {"usr2", SIGUSR2},     {"alrm", SIGALRM}, {"xcpu", SIGXCPU},
            {"pipe", SIGPIPE}, {"vtalrm", SIGVTALRM}, {"prof", SIGPROF}, {"segv", SIGSEGV},
            {"bus", SIGBUS},   {"fpe", SIGFPE},       {"ill", SIGILL},   {"abrt", SIGABRT}};
        if (args.size() == 1)
            for (const auto& known : SIGNALS)
                if (same_word(args[0], known.name))
                    return command.signal_number = known.number, true;
        // Reached for a wrong number of arguments as well as for an unknown name.
        return fail(
            "signal needs one of HUP, TERM, INT, QUIT, USR1, USR2, ALRM, XCPU, PIPE, VTALRM, PROF, "
            "SEGV, BUS, FPE, ILL, ABRT");
    }

private:
    bool bad_coordinate(std::string_view word) {
        return fail("bad coordinate " + quoted(word) + " (0-65535, decimal or 0x-hex)");
    }

    uint32_t line_;
    std::string& error_;
};

// The text of a `type` line: everything after the word and one blank.
std::string_view type_text(std::string_view line) {
    // Works on the raw line instead of the split words, so that blanks and # within the text are
    // kept: "type  a #b" gives " a #b". The caller must already have matched the verb, or skipping
    // four characters would be wrong.
    size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    at += 4;                     // "type"
    if (at < line.size()) ++at;  // the one blank that ends the word
    return at < line.size() ? line.substr(at) : std::string_view{};
}

bool parse_line(std::string_view line, uint32_t number, Script& script, std::string& error) {
    std::vector<std::string_view> words = split_words(line);
    if (words.empty()) return true;  // blank or comment

    LineParser parser(number, error);
    // Counts for `type` lines too, although their text is not taken from the words.
    if (words.size() > SCRIPT_WORDS_MAX)
        return parser.fail("more than " + std::to_string(SCRIPT_WORDS_MAX) + " words");
    std::string_view verb = words[0];
    std::vector<std::string_view> args(words.begin() + 1, words.end());
    ScriptCommand command;
    command.line = number;
    bool ok;
    if (same_word(verb, "key")) {
        command.op = ScriptOp::KEYS;
        ok = parser.keys(args, command);
    } else if (same_word(verb, "type")) {
        command.op = ScriptOp::BYTES;
        ok = parser.text(type_text(line), command);
    } else if (same_word(verb, "byte")) {
        command.op = ScriptOp::BYTES;
        ok = parser.bytes(args, command);
    } else if (same_word(verb, "click")) {
        command.op = ScriptOp::CLICK;
        ok = parser.points(verb, args, command);
    } else if (same_word(verb, "drag")) {
        command.op = ScriptOp::DRAG;
        ok = parser.points(verb, args, command);
    } else if (same_word(verb, "move")) {
        command.op = ScriptOp::MOVE;
        ok = parser.points(verb, args, command);
    } else if (same_word(verb, "screenshot")) {
        command.op = ScriptOp::SCREENSHOT;
        ok = parser.file(verb, args, command);
    } else if (same_word(verb, "dump")) {
        command.op = ScriptOp::DUMP;
        ok = parser.file(verb, args, command);
    } else if (same_word(verb, "text")) {
        command.op = ScriptOp::TEXT;
        ok = parser.file(verb, args, command);
    } else if (same_word(verb, "signal")) {
        command.op = ScriptOp::SIGNAL;
        ok = parser.signal(args, command);
    } else {
        return parser.fail("unknown command " + quoted(verb));
    }
    // Added only when the whole line was good, so the script never holds a partial command.
    if (ok) script.push_back(std::move(command));
    return ok;
}

}  // namespace

// True does not promise a command: at the end of the text `out` is simply no longer than before.
// `at` and `number` must be passed back unchanged to go on from the next line.
bool next_script_command(std::string_view text, size_t& at, uint32_t& number, Script& out,
                         std::string& error) {
    const size_t had = out.size();
    while (at < text.size() && out.size() == had) {
        size_t end = text.find('\n', at);
        // The last line may lack its newline.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Accepts lines that end in CR LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank and comment lines count too, so that messages match the numbers an editor shows.
        ++number;
        // After a last line without a newline this is one past the end of the text, which is why
        // the loops test with < and not for equality.
        at = end + 1;
        if (!parse_line(line, number, out, error)) return false;
    }
    return true;
}

bool parse_script(std::string_view text, Script& script, std::string& error) {
    uint32_t number = 0;
    size_t at = 0;
    while (at < text.size())
        if (!next_script_command(text, at, number, script, error)) return false;
    return true;
}

bool check_script(std::string_view text, std::string& error) {
    uint32_t number = 0;
    size_t at = 0;
    Script one;
    while (at < text.size()) {
        // Emptied on each round, so that checking a long script holds one command at most.
        one.clear();
        if (!next_script_command(text, at, number, one, error)) return false;
    }
    return true;
}

bool ScriptReader::next(ScriptCommand& command, std::string& error) {
    Script one;
    // False means either a bad line, with `error` set, or the end of the script, with `error` left
    // as it was; `command` is untouched in both cases.
    if (!next_script_command(text_, at_, number_, one, error) || one.empty()) return false;
    command = std::move(one.front());
    return true;
}

namespace {

// Waits until `fd` has something to read (or its writer has gone), waking
// for an end from outside: a FIFO with no writer yet, or a terminal, waits
// for a person, and TERM or HUP must still end the program then.
void wait_readable(int fd) {
    for (;;) {
        // A negative wake descriptor means there is none to watch, and poll is then given the
        // first entry alone.
        pollfd watched[2] = {{fd, POLLIN, 0}, {outside_end_wake_fd(), POLLIN, 0}};
        const int ready = ::poll(watched, watched[1].fd < 0 ? 1 : 2, -1);
        // Comes before the result is looked at, so that a signal which interrupted poll is acted
        // on before waiting again.
        end_if_ended_from_outside();
        if (ready < 0 && errno == EINTR) continue;
        // Any event on `fd` will do, not just POLLIN: a writer that hung up must let read find the
        // end. A poll error also returns and leaves the outcome to read.
        if (ready < 0 || watched[0].revents != 0) return;
    }
}

}  // namespace

bool read_script_file(const std::string& path, std::string& text, std::string& error,
                      size_t max_bytes) {
    bool from_stdin = path == "-";
    const std::string name = from_stdin ? std::string("from standard input") : printable_text(path);
    // Opened without waiting (a FIFO's open would wait for a writer, deaf
    // to signals), then read with waits that an end from outside cuts short.
    const int fd =
        from_stdin ? 0 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open script " + name + ": " + std::strerror(errno);
        return false;
    }
    // Non-blocking mode was wanted for the open alone. Standard input keeps its flags, which it
    // may share with other processes.
    if (!from_stdin) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Closes only what was opened here; standard input stays open.
    auto finish = [&] {
        if (!from_stdin) ::close(fd);
    };
    text.clear();
    char size_text[32];
    // Shifting by 20 divides by 1,048,576 and rounds down; a limit below 1 MiB is shown in bytes
    // instead.
    std::snprintf(size_text, sizeof size_text, "%zu MiB", max_bytes >> 20);
    const std::string too_long =
        "script " + name + " is longer than " +
        (max_bytes >= (size_t{1} << 20) ? std::string(size_text)
                                        : std::to_string(max_bytes) + " bytes");
    // A regular file says how long it is; anything else is read up to the
    // limit and refused when it goes on.
    struct stat info;
    // If fstat fails the input counts as not regular, and the limit in the loop still holds.
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Refuses a file that is too long before reading any of it.
    if (regular && static_cast<uint64_t>(info.st_size) > max_bytes) {
        finish();
        error = too_long;
        return false;
    }
    char block[4096];
    bool failed = false, over = false;
    for (;;) {
        // A regular file never keeps read waiting for a person, so it needs no poll.
        if (!regular) wait_readable(fd);
        const ssize_t count = ::read(fd, block, sizeof block);
        // An interrupted read is tried again. EAGAIN can come from a standard input that was
        // already non-blocking; the next round then waits in wait_readable.
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count < 0) {
            failed = true;
            break;
        }
        if (count == 0) break;
        // text.size() never passes max_bytes, so the subtraction cannot wrap. With a limit of
        // 10,000 and 8,192 held, 1,808 more bytes fit and 1,809 do not. This also catches a
        // regular file that grew after its size was taken.
        if (static_cast<size_t>(count) > max_bytes - text.size()) {
            over = true;
            break;
        }
        text.append(block, static_cast<size_t>(count));
    }
    finish();
    if (over) {
        // Clearing alone would keep the memory, which may be close to the limit; shrink_to_fit
        // asks for it to be given back.
        text.clear();
        text.shrink_to_fit();
        error = too_long;
        return false;
    }
    // `text` still holds what was read before the failure, so a caller must use it only when the
    // result is true.
    if (failed) {
        error = "cannot read script " + name;
        return false;
    }
    return true;
}
