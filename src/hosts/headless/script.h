// The headless host's input script: one command a line, parsed whole before
// the editor starts so that a mistake ends the run at once, naming its line.
//
//   key NAME...            keys by name (see key_names.h)
//   type TEXT              the rest of the line, character by character
//   byte N...              raw console bytes, decimal or 0x-hex
//   click X Y              left button pressed and released at X, Y
//   drag X1 Y1 X2 Y2 ...   button held at each position, released at the last
//   move X Y               the pointer moves, no button held
//   screenshot FILE        the screen as a 640 x 200 PNG
//   dump FILE              the raw bytes of the current mode's framebuffer
//   text FILE              the mode 7 screen as UTF-8 text
//   signal NAME            the process sends itself the signal (HUP, TERM,
//                          INT, QUIT, USR1, USR2, ALRM, XCPU, PIPE, VTALRM,
//                          PROF; SEGV, BUS, FPE, ILL, ABRT), as the outside
//                          or a crash would
//
// Positions are logical (320 x 200 in every mode). A line whose first word
// begins with "#" is a comment, and so is the rest of any line from a word
// beginning with "#", except after `type`, which takes its text verbatim.
// Blank lines are skipped. Command words and key names are case-insensitive.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "hosts/headless/key_names.h"

enum class ScriptOp : uint8_t {
    KEYS,   // key
    BYTES,  // type, byte
    CLICK,
    DRAG,
    MOVE,
    SCREENSHOT,
    DUMP,
    TEXT,
    SIGNAL,
};

struct LogicalPoint {
    uint16_t x = 0;
    uint16_t y = 0;
    bool operator==(const LogicalPoint&) const = default;
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::KEYS;
    uint32_t line = 0;                 // 1-based line number in the script
    std::vector<KeyStroke> keys;       // KEYS
    std::vector<uint8_t> bytes;        // BYTES
    std::vector<LogicalPoint> points;  // CLICK, MOVE: one; DRAG: two or more
    std::string file;                  // SCREENSHOT, DUMP, TEXT
    int signal_number = 0;             // SIGNAL
};

using Script = std::vector<ScriptCommand>;

// Largest coordinate a script may give; the host clamps to the screen.
inline constexpr uint32_t SCRIPT_COORDINATE_MAX = 65535;

// A line holds at most this many words.
inline constexpr size_t SCRIPT_WORDS_MAX = 65536;

// Parses a whole script. On failure returns false with `error` like
// "script line 4: bad key name \"F11\"" and leaves `script` partly filled.
bool parse_script(std::string_view text, Script& script, std::string& error);

// Parses the next command from text[at...], counting lines in `number`,
// and appends it to `out`; blank and comment lines are passed over. At the
// end of the text nothing is appended. False with `error` set on a mistake.
bool next_script_command(std::string_view text, size_t& at, uint32_t& number, Script& out,
                         std::string& error);

// Parses a whole script for its mistakes, keeping no command.
bool check_script(std::string_view text, std::string& error);

// A script's commands parsed one at a time as they are carried out, so that
// however long it is only its text and one command are held.
class ScriptReader {
public:
    explicit ScriptReader(std::string text) : text_(std::move(text)) {}
    // The next command; false at the end (error empty) or on a mistake.
    bool next(ScriptCommand& command, std::string& error);
    bool done() const { return at_ >= text_.size(); }

private:
    std::string text_;
    size_t at_ = 0;
    uint32_t number_ = 0;
};

// No script is longer than this; a longer one (or an endless stream such as
// /dev/zero) is refused before it can take the memory.
inline constexpr size_t SCRIPT_SIZE_MAX = size_t{256} << 20;  // 256 MiB

// Reads a script file whole; "-" reads standard input. Fails with `error`
// set for a script of more than `max_bytes`.
bool read_script_file(const std::string& path, std::string& text, std::string& error,
                      size_t max_bytes = SCRIPT_SIZE_MAX);
