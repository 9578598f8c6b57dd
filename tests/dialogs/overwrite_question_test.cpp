// The question before a save over another program's change: the file's
// name without its folders, broken into lines a message box holds.
#include "dialogs/overwrite_question.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OverwriteQuestion, NamesTheFileInLinesTheBoxHolds) {
    const std::string long_name(50, 'a');
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"game.sna", "game.sna changed on disk\nsince it was loaded.\nOverwrite it"},
        {"/home/u/levels/game.z80", "game.z80 changed on disk\nsince it was loaded.\nOverwrite it"},
        {"a-rather-long-name-of-30.sna",
         "a-rather-long-name-of-30.sna\nchanged on disk\nsince it was "
         "loaded.\nOverwrite it"},
        {long_name,
         std::string(35, 'a') + "...\nchanged on disk\nsince it was loaded.\nOverwrite it"},
    };
    for (const auto& c : cases) EXPECT_EQ(overwrite_question(c.path), c.expected) << c.path;
}

}  // namespace
