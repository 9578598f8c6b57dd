// Outside text as the PC's font draws it: escapes for what is not text,
// code page 437 for what it has, '?' for what it lacks, cut in the middle.
#include "display/code_page_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePageText, EscapedMappedAndCut) {
    struct Case {
        std::string in;
        size_t columns;
        std::string out;
    };
    const Case cases[] = {
        {"plain.sna", 38, "plain.sna"},
        {"caf\xc3\xa9", 38, "caf\x82"},        // é is 0x82
        {"\xe2\x82\xac", 38, "?"},             // the euro sign has no place
        {"a\x1b[2J", 38, "a\\x1b[2J"},         // no escape sequence gets through
        {"back\\slash", 38, "back\\\\slash"},  // a backslash shows doubled
        {"\xff\xfe", 38, "\\xff\\xfe"},        // not UTF-8
        {"abcdefghijklmnopqrstuvwxyz.sna", 12, "abcdef...sna"},
        {"abcdefgh", 3, "abc"},
        {"abcdefgh", 0, ""},
        {"abcd", 4, "abcd"},
    };
    for (const Case& c : cases) EXPECT_EQ(code_page_text(c.in, c.columns), c.out) << c.in;
}

}  // namespace
