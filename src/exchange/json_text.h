// JSON strings for the command line's reports.
#pragma once
#include <string>

// Quotes, backslashes and the control characters (C0, DEL, C1) escaped, a
// byte that is not valid UTF-8 as U+FFFD; other characters as they are.
std::string json_string(const std::string& text);
