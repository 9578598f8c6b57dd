// Bytes from outside (a script's words, file names) made safe to print in a
// message on a terminal: valid UTF-8 text stays as it is; control bytes (C0,
// DEL and the C1 controls), bytes that are not valid UTF-8, and the
// backslash are shown escaped (\x1b, \xff, \\), so that no escape sequence
// reaches the terminal and a NUL does not cut the message short.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// At most `max_bytes` of `bytes` (never half a character), escaped; "..."
// follows when some were left off.
std::string printable_text(std::string_view bytes, size_t max_bytes = std::string_view::npos);
