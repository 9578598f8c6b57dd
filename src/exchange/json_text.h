// JSON strings for the command line's reports.
#pragma once
#include <string>

// Quotes, backslashes and control characters escaped; other bytes as they
// are.
std::string json_string(const std::string& text);
