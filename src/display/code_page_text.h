// Text from outside (a file or folder name, a reason from the system) as the
// PC's font draws it: escaped as printable_text does (control bytes, bytes
// that are not UTF-8, the backslash), each character then the code page 437
// code that shows it, or '?' where the code page has none.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

std::string code_page_text(std::string_view bytes);

// The same cut to at most `columns` characters: a longer text keeps its
// start and its end (where a file name has its extension) around "...".
std::string code_page_text(std::string_view bytes, size_t columns);
